/*
 * Draws a panel as one filled rectangle and holds the colour packing that the other widgets share.
 */
#include "platform/ui/Panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

// Clamping comes first so that a tint above 1 cannot spill into the neighbouring channel's bits;
// 0.5 becomes 128.
unsigned int ui_detail::pack_color(const Color& color, const Color& tint) {
    const Color c = glm::clamp(color * tint, Color(0.0f), Color(1.0f));
    return IM_COL32(static_cast<int>(std::lround(c.x * 255.0f)), static_cast<int>(std::lround(c.y * 255.0f)),
                    static_cast<int>(std::lround(c.z * 255.0f)), static_cast<int>(std::lround(c.w * 255.0f)));
}

void Panel::draw(const UiDrawContext& ctx) const {
    const unsigned int col = ui_detail::pack_color(color, ctx.tint);
    if ((col & IM_COL32_A_MASK) == 0) return;
    const ScreenRect& r = ctx.rect;
    // Rounding stops at half the shorter side: a 100 x 20 pixel panel gets at most 10.
    const float radius = std::min(corner_radius * ctx.scale, 0.5f * std::min(r.size().x, r.size().y));
    ctx.draw_list->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), col,
                                 std::max(radius, 0.0f));
}
