#include "platform/ui/Image.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

void Image::set_fill_amount(float amount) {
    // NaN would otherwise survive std::clamp and draw nothing predictable.
    fill_amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::draw(const UiDrawContext& ctx) const {
    const unsigned int col = ui_detail::pack_color(color, ctx.tint);
    const float amount = std::isnan(fill_amount) ? 0.0f : std::clamp(fill_amount, 0.0f, 1.0f);
    if ((col & IM_COL32_A_MASK) == 0 || (fill_method != FillMethod::None && amount <= 0.0f)) return;
    ImDrawList& dl = *ctx.draw_list;
    const ScreenRect& r = ctx.rect;
    void* tex = texture ? texture->texture_id() : nullptr;

    auto quad = [&](Vec2 a, Vec2 b) {
        // UVs follow the visible part, so a fill crops the picture instead of squeezing it.
        const Vec2 s = r.size();
        const Vec2 uv_a = s.x > 0.0f && s.y > 0.0f ? (a - r.min) / s : Vec2(0.0f);
        const Vec2 uv_b = s.x > 0.0f && s.y > 0.0f ? (b - r.min) / s : Vec2(1.0f);
        if (tex) {
            dl.AddImage(tex, ImVec2(a.x, a.y), ImVec2(b.x, b.y), ImVec2(uv_a.x, uv_a.y),
                        ImVec2(uv_b.x, uv_b.y), col);
        } else {
            dl.AddRectFilled(ImVec2(a.x, a.y), ImVec2(b.x, b.y), col);
        }
    };

    switch (fill_method) {
    case FillMethod::None:
        quad(r.min, r.max);
        return;
    case FillMethod::Horizontal: {
        const float w = r.size().x * amount;
        if (fill_origin == 1) {
            quad(Vec2(r.max.x - w, r.min.y), r.max);
        } else {
            quad(r.min, Vec2(r.min.x + w, r.max.y));
        }
        return;
    }
    case FillMethod::Vertical: {
        const float h = r.size().y * amount;
        if (fill_origin == 1) { // from the top (screen y grows downwards)
            quad(r.min, Vec2(r.max.x, r.min.y + h));
        } else {
            quad(Vec2(r.min.x, r.max.y - h), r.max);
        }
        return;
    }
    case FillMethod::Radial: {
        if (amount >= 1.0f) {
            quad(r.min, r.max);
            return;
        }
        // A clockwise pie from the origin's side, clipped to the rectangle. Drawn in slices of
        // at most a quarter turn so that each one is convex.
        const Vec2 c = r.center();
        const float reach = 0.5f * glm::length(r.size()) + 1.0f;
        const float start =
            -0.5f * std::numbers::pi_v<float> + 0.5f * std::numbers::pi_v<float> * (fill_origin & 3);
        const float sweep = 2.0f * std::numbers::pi_v<float> * amount;
        dl.PushClipRect(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), true);
        const int slices =
            std::max(1, static_cast<int>(std::ceil(sweep / (0.5f * std::numbers::pi_v<float>))));
        for (int i = 0; i < slices; ++i) {
            const float a0 = start + sweep * static_cast<float>(i) / slices;
            const float a1 = start + sweep * static_cast<float>(i + 1) / slices;
            dl.PathLineTo(ImVec2(c.x, c.y));
            dl.PathArcTo(ImVec2(c.x, c.y), reach, a0, a1, 12);
            dl.PathFillConvex(col);
        }
        dl.PopClipRect();
        return;
    }
    }
}
