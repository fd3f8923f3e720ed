/*
 * Draws a square map on the screen from a texture that a separate orthographic camera renders from
 * above. on_enable creates that camera once and registers this object as an overlay, and
 * on_disable undoes the registration and switches the camera off. late_update then keeps the
 * camera over the target, while draw_overlay paints backdrop, texture, markers and border in that
 * order. Markers are projected through the same camera, so they line up with the picture under
 * them.
 */
#include "platform/kits/Minimap.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
constexpr float k_reference_height = 720.0f;
constexpr float k_camera_height = 150.0f; // metres above the target
constexpr double k_rotor_turns = 1.5;     // a helicopter icon's rotor turns per second
} // namespace

void Minimap::on_enable() {
    // Enabling again finds the camera from the first time and only switches it back on.
    if (!camera_object_) {
        // The map camera is a child of its own, outside this object's tree so that hiding the
        // minimap object (a UI panel) also stops the camera through on_disable below.
        GameObject& cam = scene().create_object(game_object().name() + " Camera");
        Camera& c = cam.add_component<Camera>();
        c.orthographic = true;
        c.clear = CameraClear::Color;
        c.fog_end = 0.0f;
        c.near_clip = 1.0f;
        // The camera hangs 150 m above the target, so a far plane at 350 m still shows ground up
        // to 200 m below it.
        c.far_clip = k_camera_height + 200.0f;
        c.depth = -100;
        camera_object_ = Ref<GameObject>(&cam);
    }
    if (GameObject* cam = camera_object_.try_get()) cam->set_active(true);
    RenderWorld::add_to(scene().extension<RenderWorld>().overlays, static_cast<ScreenOverlay*>(this));
    // Placed at once, so the camera does not wait for the first late_update to get its pose and
    // settings.
    place_camera();
}

void Minimap::on_disable() {
    if (GameObject* cam = camera_object_.try_get()) cam->set_active(false);
    // The scene may have no RenderWorld at this point, so it is looked up and tested for null
    // before the overlay is removed.
    if (RenderWorld* w = scene().find_extension<RenderWorld>()) {
        RenderWorld::remove_from(w->overlays, static_cast<ScreenOverlay*>(this));
    }
}

void Minimap::on_destroy() {
    if (GameObject* cam = camera_object_.try_get()) destroy(*cam);
}

Camera* Minimap::map_camera() const {
    GameObject* g = camera_object_.try_get();
    return g ? g->get_component<Camera>() : nullptr;
}

void Minimap::late_update() {
    place_camera();
}

void Minimap::place_camera() {
    // The tag is searched again on each call until a player turns up; the one found is then stored
    // in the public field.
    if (!target) {
        if (GameObject* player = scene().find_with_tag("Player")) target = Ref<GameObject>(player);
    }
    Camera* c = map_camera();
    if (!c) return;
    // The fields are copied to the camera on every call, so changes made during play take effect.
    // The limits keep the view at least 1 m in half-size and the texture between 16 and 2048
    // pixels a side.
    c->orthographic_size = std::max(world_radius, 1.0f);
    c->target_width = c->target_height = std::clamp(resolution, 16, 2048);
    c->culling_mask = culling_mask;
    c->background = background;
    // With no target to follow, the map centres on this object and stays north up.
    Vec3 centre = transform().position();
    float heading = 0.0f;
    if (GameObject* t = target.try_get()) {
        centre = t->transform().position();
        if (rotate_with_target) heading = t->transform().euler_angles().y;
    }
    // Looking straight down: the camera's up (the map's top) is the world's forward turned by
    // the heading.
    c->transform().set_position(centre + Vec3(0.0f, k_camera_height, 0.0f));
    c->transform().set_rotation(math::euler(90.0f, heading, 0.0f));
}

Vec4 Minimap::screen_rect(Vec2 screen) const {
    const float scale = screen.y / k_reference_height;
    const float side = size * scale, gap = margin * scale;
    // The anchor spreads the free space left after the map and both gaps. On a 1920x1080 screen
    // with the defaults, scale is 1.5, side 300 and gap 24, so x = 24 + 1572 = 1596 and the right
    // edge stops at 1896.
    const float x = gap + (screen.x - side - 2.0f * gap) * std::clamp(anchor.x, 0.0f, 1.0f);
    const float y = gap + (screen.y - side - 2.0f * gap) * std::clamp(anchor.y, 0.0f, 1.0f);
    return Vec4(x, y, side, side);
}

Vec2 Minimap::map_point(Vec3 world, Vec2 rect_size, bool& inside) const {
    Camera* c = map_camera();
    // Without a camera the result is the centre of the map, reported as inside.
    Vec2 p = rect_size * 0.5f;
    if (c) {
        const Vec3 s = c->world_to_screen(world, rect_size);
        p = Vec2(s.x, s.y);
    }
    inside = p.x >= 0.0f && p.y >= 0.0f && p.x <= rect_size.x && p.y <= rect_size.y;
    if (!inside) {
        // Pull towards the centre until on the edge, so the direction stays right.
        const Vec2 half = rect_size * 0.5f;
        const Vec2 d = p - half;
        // The axis that overshoots more sets the factor. In a 200x200 map, (300, 150) is (200, 50)
        // from the centre, giving min(0.5, 2) = 0.5 and the edge point (200, 125). An offset near
        // zero gets a huge factor instead of a division by zero.
        const float k = std::min(std::abs(d.x) > 1e-4f ? half.x / std::abs(d.x) : 1e9f,
                                 std::abs(d.y) > 1e-4f ? half.y / std::abs(d.y) : 1e9f);
        p = half + d * std::min(k, 1.0f);
    }
    return p;
}

void Minimap::draw_overlay(const OverlayContext& ctx) {
    Camera* c = map_camera();
    if (!ctx.draw_list || !c) return;
    ImDrawList& dl = *ctx.draw_list;
    const Vec4 r = screen_rect(ctx.screen_size);
    const ImVec2 a(r.x, r.y), b(r.x + r.z, r.y + r.w);
    const float scale = ctx.screen_size.y / k_reference_height;
    // The backdrop ignores the background's alpha and covers the area even while the camera has no
    // texture yet.
    dl.AddRectFilled(a, b,
                     ImGui::ColorConvertFloat4ToU32(ImVec4(background.x, background.y, background.z, 1.0f)));
    if (c->texture() != 0) {
        // GL textures start at the bottom row.
        dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(c->texture())), a, b,
                    ImVec2(0, 1), ImVec2(1, 0));
    }
    // Icons held at the edge have their centre on it, so the clip cuts off the half that sticks
    // out.
    dl.PushClipRect(a, b, true);
    const Vec2 rect_size(r.z, r.w);
    for (MinimapMarker* m : MinimapMarker::markers_in(scene())) {
        if (!m->shown()) continue;
        bool inside = false;
        const Vec2 p = map_point(m->transform().position(), rect_size, inside);
        if (!inside && !m->clamp_to_edge) continue;
        const ImVec2 at(r.x + p.x, r.y + p.y);
        const float radius = std::max(2.0f, m->icon_size * 0.5f * scale);
        const ImU32 col =
            ImGui::ColorConvertFloat4ToU32(ImVec4(m->color.x, m->color.y, m->color.z, m->color.w));
        MinimapIcon icon;
        icon.kind = m->shape();
        icon.at = Vec2(at.x, at.y);
        icon.radius = radius;
        icon.fill = col;
        icon.edge = IM_COL32(0, 0, 0, 200);
        // Heading on the map: world forward is up when the map is north up.
        const Vec3 f = m->transform().forward();
        icon.heading = std::atan2(f.x, f.z);
        if (rotate_with_target) icon.heading -= c->transform().euler_angles().y * math::k_deg_to_rad;
        // The whole turns are dropped in double precision before the cast to float, so the angle
        // stays smooth over long sessions: 10.5 s is 15.75 turns, leaving 0.75 of a turn.
        icon.rotor = static_cast<float>(std::fmod(Time::real_time() * k_rotor_turns, 1.0) * 6.2831853);
        draw_minimap_icon(dl, icon);
    }
    dl.PopClipRect();
    // Drawn after the clip is popped, so the border keeps its full thickness and lies over the
    // icons.
    dl.AddRect(a, b,
               ImGui::ColorConvertFloat4ToU32(
                   ImVec4(border_color.x, border_color.y, border_color.z, border_color.w)),
               4.0f * scale, 0, std::max(1.0f, 3.0f * scale));
}
