// A widget's screen rectangle: anchors relative to the parent's rectangle, a pivot, an offset and
// a size, in canvas units (the canvas's reference resolution, scaled to the screen). Canvas
// units have their origin at the bottom-left and y up; the transform's local position moves the
// rectangle further (game code animating a widget).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

/// A rectangle in drawable pixels, origin at the top-left, y down.
struct ScreenRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

class UiRect : public Behaviour<UiRect> {
  public:
    /// Lower-left and upper-right anchors, each 0..1 of the parent rectangle.
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    /// The point of this rectangle that sits at the anchor (0..1 of its own size).
    Vec2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from the anchor point, canvas units.
    Vec2 position{0.0f, 0.0f};
    /// Size added to the anchors' span, canvas units (the plain size when the anchors meet).
    Vec2 size{100.0f, 100.0f};

    /// This rectangle in the parent's canvas-unit rectangle (bottom-left `parent_min`, size
    /// `parent_size`), as {bottom-left, size}.
    void place(Vec2 parent_min, Vec2 parent_size, Vec2& out_min, Vec2& out_size) const;

    /// Where the UI last laid this widget out, and the canvas scale (pixels per canvas unit).
    const ScreenRect& screen_rect() const { return screen_rect_; }
    float canvas_scale() const { return canvas_scale_; }
    void set_layout(const ScreenRect& rect, float scale) {
        screen_rect_ = rect;
        canvas_scale_ = scale;
    }

    static void describe(Describe<UiRect>& d) { MH_FIELDS(d, anchor_min, anchor_max, pivot, position, size); }

  private:
    ScreenRect screen_rect_;
    float canvas_scale_ = 1.0f;
};
