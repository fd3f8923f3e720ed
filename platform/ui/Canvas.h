// The root of a screen of widgets: scales its reference resolution to the screen and orders
// itself among the other canvases.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class Canvas : public Behaviour<Canvas> {
  public:
    /// The screen size the layout was made for, pixels.
    Vec2 reference_resolution{1280.0f, 720.0f};
    /// 0 scales with the width, 1 with the height, between blends the two (logarithmically).
    float match_width_or_height = 0.5f;
    /// Scales by the smaller of the width and height ratios instead (match is then unused), so the
    /// canvas is at least its reference resolution both ways and a layout made for 16:9 keeps
    /// its spacing on narrower and on wider screens: the extra room goes between the anchors.
    bool expand = false;
    /// Canvases with a higher order draw on top and take pointers first.
    int sort_order = 0;

    /// Pixels per canvas unit on a screen of this size.
    float scale_for(Vec2 screen) const;

    static void describe(Describe<Canvas>& d) {
        MH_FIELDS(d, reference_resolution, match_width_or_height, expand, sort_order);
    }

  protected:
    void on_enable() override;
    void on_disable() override;
};
