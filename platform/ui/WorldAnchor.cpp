/*
 * Each late update projects the followed point onto the screen, converts pixels to canvas units
 * and writes the widget's position and size, or switches its canvas off. The size is always
 * computed from the one start() saved, so shrinking does not build up from frame to frame. That
 * makes start() a precondition of late_update().
 */
#include "platform/ui/WorldAnchor.h"

#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"

#include <algorithm>

GameObject* WorldAnchor::followed() const {
    if (GameObject* t = target.try_get()) return t;
    // The climb begins at the parent, so the widget itself is never the result.
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        GameObject& g = p->game_object();
        if (!g.get_component<Canvas>() && !g.get_component<UiRect>()) return &g;
    }
    return nullptr;
}

Vec3 WorldAnchor::world_point() const {
    const GameObject* t = followed();
    return (t ? t->transform().position() : transform().position()) + offset;
}

void WorldAnchor::start() {
    if (UiRect* rect = get_component<UiRect>()) {
        base_size_ = rect->size;
        // Placed from the canvas's bottom-left corner, the pivot on the point.
        rect->anchor_min = rect->anchor_max = Vec2(0.0f);
    }
}

void WorldAnchor::show(bool on) {
    visible_ = on;
    Canvas* canvas = game_object().get_component_in_parent<Canvas>(true);
    if (canvas && canvas->enabled() != on) canvas->set_enabled(on);
}

void WorldAnchor::late_update() {
    UiRect* rect = get_component<UiRect>();
    const Camera* camera = Camera::main();
    Canvas* canvas = game_object().get_component_in_parent<Canvas>(true);
    if (!rect || !camera || !canvas) {
        show(false);
        return;
    }
    const Vec2 screen = Screen::size();
    const Vec3 at = camera->world_to_screen(world_point(), screen);
    const float depth = at.z;
    if (depth <= 0.05f || depth > max_distance) {
        show(false);
        return;
    }
    // At scale 2 on a 720-pixel-high screen, a point 180 pixels below the top gets y = (720 - 180)
    // / 2 = 270.
    const float scale = canvas->scale_for(screen);
    // Pixels (y down from the top) to canvas units (y up from the bottom).
    rect->position = Vec2(at.x / scale, (screen.y - at.y) / scale);
    // With the default fields, depth 24 gives 12 / 24 = 0.5, while depth 60 gives 0.2, which
    // min_scale raises to 0.35.
    const float shrink = depth > reference_distance ? reference_distance / depth : 1.0f;
    rect->size = base_size_ * std::max(shrink, min_scale);
    show(true);
}
