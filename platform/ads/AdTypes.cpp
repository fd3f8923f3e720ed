/*
 * Turns banner values into text for logs and into a rectangle on the screen. The functions keep no
 * state: a caller can take the scale for its screen from ad_banner_scale and pass it to
 * ad_banner_rect, which measures from the top-left corner with y growing downwards.
 */
#include "platform/ads/AdTypes.h"

#include <cmath>

const char* ad_position_name(AdPosition position) {
    switch (position) {
    case AdPosition::Top:
        return "Top";
    case AdPosition::Bottom:
        return "Bottom";
    case AdPosition::TopLeft:
        return "TopLeft";
    case AdPosition::TopRight:
        return "TopRight";
    case AdPosition::BottomLeft:
        return "BottomLeft";
    case AdPosition::BottomRight:
        return "BottomRight";
    case AdPosition::Center:
        return "Center";
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return "?";
}

std::string ad_size_text(AdSize size) {
    const std::string w = size.width == AdSize::k_full_width ? "full" : std::to_string(size.width);
    return w + "x" + std::to_string(size.height);
}

float ad_banner_scale(float screen_width, float screen_height) {
    if (screen_width <= 0.0f || screen_height <= 0.0f) return 1.0f;
    // The geometric mean of the two ratios: 2560 x 720 gives sqrt(2 * 1), about 1.41, and 1920 x
    // 1080 gives 1.5.
    return std::sqrt((screen_width / 1280.0f) * (screen_height / 720.0f));
}

AdRect ad_banner_rect(AdSize size, AdPosition position, float screen_width, float screen_height,
                      float scale) {
    AdRect r;
    // Full width ignores the scale, so left, centre and right all give x = 0. A 320 x 50 banner at
    // scale 1.5 becomes 480 x 75, which BottomRight puts at (1440, 1005) on 1920 x 1080.
    r.width = size.width == AdSize::k_full_width ? screen_width : static_cast<float>(size.width) * scale;
    r.height = static_cast<float>(size.height) * scale;
    const float left = 0.0f;
    const float centre_x = (screen_width - r.width) * 0.5f;
    const float right = screen_width - r.width;
    const float top = 0.0f;
    const float centre_y = (screen_height - r.height) * 0.5f;
    const float bottom = screen_height - r.height;
    switch (position) {
    case AdPosition::Top:
        r.x = centre_x, r.y = top;
        break;
    case AdPosition::Bottom:
        r.x = centre_x, r.y = bottom;
        break;
    case AdPosition::TopLeft:
        r.x = left, r.y = top;
        break;
    case AdPosition::TopRight:
        r.x = right, r.y = top;
        break;
    case AdPosition::BottomLeft:
        r.x = left, r.y = bottom;
        break;
    case AdPosition::BottomRight:
        r.x = right, r.y = bottom;
        break;
    case AdPosition::Center:
        r.x = centre_x, r.y = centre_y;
        break;
    }
    return r;
}
