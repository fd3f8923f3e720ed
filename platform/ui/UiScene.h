// The UI state of one scene: its canvases, the laid-out widgets in drawing order, which object
// each finger is pressing, and the keyboard / gamepad focus.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneExtension.h"
#include "platform/input/PointerEvent.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/UiRect.h"

#include <vector>

class Button;
class Canvas;
class GameObject;
struct ImDrawList;

/// One visible widget object after layout.
struct UiNode {
    GameObject* object = nullptr;
    ScreenRect rect;
    /// Pixels per canvas unit.
    float scale = 1.0f;
    /// Catches pointers: a raycast-target graphic or a pointer handler is on it.
    bool blocks = false;
    /// Drawing and pointers are cut to this rectangle (a scroll view's viewport around it).
    ScreenRect clip{Vec2(-1e9f), Vec2(1e9f)};
    bool clipped = false;
};

class UiScene : public SceneExtension {
  public:
    ProfileSection profile_section() const override { return ProfileSection::Ui; }
    explicit UiScene(Scene& /*scene*/) {}

    void add_canvas(Canvas& canvas);
    void remove_canvas(Canvas& canvas);

    /// Lays out every active canvas on a screen of this size (drawable pixels); the result is
    /// in drawing order: canvases by sort order, parents before children, later siblings last.
    const std::vector<UiNode>& layout(Vec2 screen);
    const std::vector<UiNode>& nodes() const { return nodes_; }

    /// The object a press at `point` reaches with the last layout: the topmost widget that
    /// catches pointers, or the nearest of its parents with a pointer handler. Null when nothing
    /// takes it (or a blocking graphic without handler is on top).
    GameObject* hit(Vec2 point) const;
    /// Delivers a pointer event: a press to what hit() finds, moves and the release to the
    /// object that pointer pressed. Each press also tells PointerLook whether it landed on a
    /// widget that catches pointers, so that its drag does not turn the camera too.
    void handle_pointer(const PointerEvent& event);
    /// Walks the focus between the buttons a tap could reach; Submit taps the focused one.
    void navigate(NavCommand command);
    /// The button with keyboard / gamepad focus, when the focus is shown.
    Button* focused() const;

    /// Draws every laid-out widget (and the focus frame) into a draw list.
    void draw(ImDrawList& draw_list) const;

  private:
    void lay_out(GameObject& object, Vec2 parent_min, Vec2 parent_size, float scale, Vec2 screen,
                 const ScreenRect& clip, bool clipped);
    void focus_candidates(std::vector<const UiNode*>& out) const;

    struct Capture {
        int pointer;
        Ref<GameObject> target;
    };
    std::vector<Canvas*> canvases_;
    std::vector<UiNode> nodes_;
    std::vector<Capture> captures_;
    Ref<Button> focus_;
    bool show_focus_ = false;
    mutable std::vector<const UiNode*> candidates_;
};
