// Base of the widgets that draw (panel, image, label): a colour, and whether the widget catches
// pointers so that widgets under it do not get them.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/ui/UiRect.h"

struct ImDrawList;

/// What a widget draws into: the frame's draw list, its rectangle and the canvas scale.
struct UiDrawContext {
    ImDrawList* draw_list = nullptr;
    ScreenRect rect;
    /// Pixels per canvas unit.
    float scale = 1.0f;
    /// Multiplies the widget's colour (a button's pressed or disabled look).
    Color tint{1.0f};
};

class Graphic : public Behaviour<Graphic> {
  public:
    /// RGBA 0..1 ("#rrggbb" in scene files).
    Color color{1.0f};
    /// Takes pointers (and hides widgets below it from them) where it is drawn.
    bool raycast_target = true;

    virtual void draw(const UiDrawContext& context) const = 0;

    static void describe(Describe<Graphic>& d) { MH_FIELDS(d, color, raycast_target); }
};

namespace ui_detail {
/// ImGui's packed colour of an RGBA colour times a tint.
unsigned int pack_color(const Color& color, const Color& tint);
} // namespace ui_detail
