// A viewport that shows part of a taller content widget and scrolls it by dragging (finger or
// mouse); the UI cuts drawing and pointers of everything inside it to its rectangle.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiRect.h"

class ScrollView : public Behaviour<ScrollView>, public PointerHandler {
  public:
    /// The content that moves: a child anchored to the viewport's top edge.
    Ref<UiRect> content;
    /// How far the content has scrolled down, canvas units (0 = top).
    float offset() const { return offset_; }
    /// Scrolls to `offset` canvas units, clamped to the content's extent.
    void scroll_to(float offset);
    /// How far the content can scroll, canvas units.
    float max_offset() const;

    static void describe(Describe<ScrollView>& d) { MH_FIELDS(d, content); }

    void start() override;
    void on_pointer_down(const PointerEvent& event) override;
    void on_pointer_drag(const PointerEvent& event) override;

  private:
    float offset_ = 0.0f;
    float base_y_ = 0.0f;       // the content's position.y at offset 0
    float drag_start_y_ = 0.0f; // pointer y at the press, drawable pixels (y down)
    float drag_start_offset_ = 0.0f;
};
