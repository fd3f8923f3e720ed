// Checks the running scene's screen layout at a screen size and density, as a player would see
// it: every visible on-screen element (a control, a line of text as drawn, a bar, an icon, the
// minimap) lies wholly on the screen, no two of them overlap, and every control is at least
// 48 density-independent pixels (48 x dpi / 160 pixels) each way. Screen-wide backdrops and edge
// flashes are not elements; a widget and what it holds, and widgets stacked on the same rectangle
// (an icon on its slot), are one element, and so are the parts of one element (a bar's fill and
// caption). A modal dialog's backdrop over the whole screen covers what was drawn before it.
#pragma once

#include "platform/core/Math.h"

#include <string>
#include <vector>

class Scene;

struct LayoutScreen {
    Vec2 size{1280.0f, 720.0f}; // pixels
    float dpi = 160.0f;
};

class LayoutCheck {
  public:
    static constexpr float k_min_control_dp = 48.0f;
    /// One line per problem found: the elements' paths and rectangles; empty when none.
    /// `sizes` false leaves out the 48 dp rule.
    static std::vector<std::string> problems(const Scene& scene, const LayoutScreen& screen,
                                             bool sizes = true);
    /// The phone shapes the HUD must hold at (4:3, 16:9, 19.5:9, 20:9, 21:9), with densities
    /// typical of such screens.
    static const std::vector<LayoutScreen>& phone_shapes();
};
