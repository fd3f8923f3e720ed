/*
 * Pins the widget to a world point by projecting that point through the main camera in each late
 * update and writing the result into the UiRect on the same object. The update is a chain of
 * checks, and the first one that fails switches the canvas off and returns, so the canvas is
 * enabled only after the last check has passed. start() has to run first, because the size is
 * computed from the full size recorded there. The final check reads the scene's node list as the
 * last layout left it.
 */
#include "platform/ui/WorldAnchor.h"

#include "platform/core/Scene.h"
#include "platform/input/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScene.h"

#include <algorithm>

// An explicit target wins. Otherwise the climb skips each ancestor carrying a Canvas or UiRect, so
// under Enemy -> Canvas -> Bar it returns Enemy. With UI ancestors only the result is null, and
// world_point() falls back to the widget's own transform.
GameObject* WorldAnchor::followed() const {
    if (GameObject* t = target.try_get()) return t;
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
        // Recorded once: shrinking from the current size would compound frame after frame.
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

// Walks along the line of sight through at most four hits. A hit without a rigidbody hides the
// widget; a hit with one is stepped over. After four bodies the search gives up and the point
// counts as visible.
bool WorldAnchor::hidden_behind(Vec3 eye, Vec3 point) const {
    if (occluding_layers == 0) return false;
    const Vec3 to = point - eye;
    const float length = glm::length(to);
    if (length < 1e-3f) return false;
    // The target's own colliders are bodies, so they never hide their own bar; a wall is static.
    RaycastHit hit;
    const Vec3 dir = to / length;
    float from = 0.0f;
    for (int i = 0; i < 4 && from < length; ++i) {
        if (!Physics::raycast(eye + dir * from, dir, hit, length - from, occluding_layers,
                              QueryTriggerInteraction::Ignore))
            return false;
        if (!hit.rigidbody) return true;
        // The hit distance is measured from the current ray origin, so it is added on. A body hit
        // at 3 m resumes the ray at 3.05 m, just past the surface it struck.
        from += hit.distance + 0.05f;
    }
    return false;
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
    if (const Image* fill = hide_when_empty.try_get(); fill && fill->fill_amount <= 0.0f) {
        show(false);
        return;
    }
    if (hidden_behind(camera->transform().position(), world_point())) {
        show(false);
        return;
    }
    const float scale = canvas->scale_for(screen);
    // Pixels (y down from the top) to canvas units (y up from the bottom).
    rect->position = Vec2(at.x / scale, (screen.y - at.y) / scale);
    // With the default fields, depth 24 gives 12 / 24 = 0.5, while depth 48 gives 0.25, which the
    // next line raises to 0.35.
    const float shrink = depth > reference_distance ? reference_distance / depth : 1.0f;
    rect->size = base_size_ * std::max(shrink, min_scale);
    // Under the on-screen controls, never over them: a bar that would sit on a button (the pause
    // button, say) is not drawn there.
    const Vec2 low = (rect->position - rect->pivot * rect->size) * scale;
    // The flip to y down turns the bottom edge into max.y, so the height is subtracted to get the
    // top.
    const ScreenRect mine{Vec2(low.x, screen.y - low.y - rect->size.y * scale),
                          Vec2(low.x + rect->size.x * scale, screen.y - low.y)};
    for (const UiNode& n : scene().extension<UiScene>().nodes()) {
        // Widgets of the bar's own canvas are skipped, or the bar could hide itself.
        if (!n.blocks || !n.object || n.object->get_component_in_parent<Canvas>() == canvas) continue;
        if (mine.min.x < n.rect.max.x && n.rect.min.x < mine.max.x && mine.min.y < n.rect.max.y &&
            n.rect.min.y < mine.max.y) {
            show(false);
            return;
        }
    }
    show(true);
}
