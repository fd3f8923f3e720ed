/*
 * Turns a screen size into a pixels-per-unit scale, and keeps the canvas registered with the
 * scene's UiScene from enable to disable.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Scene.h"
#include "platform/ui/UiScene.h"

#include <algorithm>
#include <cmath>

float Canvas::scale_for(Vec2 screen) const {
    if (reference_resolution.x <= 0.0f || reference_resolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f) {
        return 1.0f;
    }
    if (expand) return std::min(screen.x / reference_resolution.x, screen.y / reference_resolution.y);
    const float m = std::clamp(match_width_or_height, 0.0f, 1.0f);
    // Blending logarithms lets opposite ratios cancel: twice the width and half the height at m
    // 0.5 give exp2(1 - 2 * 0.5) = 1.
    const float lw = std::log2(screen.x / reference_resolution.x);
    const float lh = std::log2(screen.y / reference_resolution.y);
    return std::exp2(lw + (lh - lw) * m);
}

void Canvas::on_enable() {
    scene().extension<UiScene>().add_canvas(*this);
}
void Canvas::on_disable() {
    scene().extension<UiScene>().remove_canvas(*this);
}
