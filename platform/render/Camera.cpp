/*
 * Lists enabled cameras in their scene's RenderWorld and converts between world space and screen
 * pixels. Both directions share view_projection and aspect_for, so a pixel maps back along the
 * line it came from. Pixel y runs down from the top, while the viewport's fractions run up from
 * the bottom.
 */
#include "platform/render/Camera.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/RenderWorld.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
std::uint64_t g_enable_counter = 0;
}

void Camera::on_enable() {
    // Enabling again takes a new, higher number, so the order follows the latest enable.
    enable_order_ = ++g_enable_counter;
    RenderWorld::add_to(scene().extension<RenderWorld>().cameras, this);
}

void Camera::on_disable() {
    if (RenderWorld* w = scene().find_extension<RenderWorld>()) RenderWorld::remove_from(w->cameras, this);
}

Mat4 Camera::view_matrix() const {
    const Transform& t = transform();
    const Mat4 rigid = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The rigid part leaves out the object's scale. Negating z suits glm's projections, which look
    // along -z: a point at z = 5 in the camera's frame becomes -5.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(rigid);
}

Mat4 Camera::projection_matrix(float aspect) const {
    if (aspect <= 0.0f) aspect = 1.0f;
    const float n = std::max(near_clip, 1e-4f);
    // Keeps f - n above zero for the projection's division: near 0.3 with far 0.1 gives far 0.301.
    const float f = std::max(far_clip, n + 1e-3f);
    if (orthographic) {
        const float h = orthographic_size;
        return glm::ortho(-h * aspect, h * aspect, -h, h, n, f);
    }
    return glm::perspective(glm::radians(std::clamp(field_of_view, 1.0f, 179.0f)), aspect, n, f);
}

float Camera::aspect_for(Vec2 screen_px) const {
    const Vec2 target = renders_to_texture()
                            ? Vec2(static_cast<float>(target_width), static_cast<float>(target_height))
                            : screen_px;
    const float w = target.x * viewport.z;
    const float h = target.y * viewport.w;
    return h > 0.0f ? w / h : 1.0f;
}

Vec3 Camera::world_to_screen(Vec3 world, Vec2 screen_px) const {
    const Mat4 vp = view_projection(aspect_for(screen_px));
    const Vec4 clip = vp * Vec4(world, 1.0f);
    const float depth_m = glm::dot(world - transform().position(), transform().forward());
    // With w near zero the divide would blow up, so x and y are 0 and only the depth means
    // anything.
    if (std::abs(clip.w) < 1e-6f) return Vec3(0.0f, 0.0f, depth_m);
    const Vec2 ndc = Vec2(clip.x, clip.y) / clip.w;
    const float vx = viewport.x * screen_px.x, vw = viewport.z * screen_px.x;
    const float vy = viewport.y * screen_px.y, vh = viewport.w * screen_px.y;
    const float x = vx + (ndc.x * 0.5f + 0.5f) * vw;
    const float y_up = vy + (ndc.y * 0.5f + 0.5f) * vh;
    // Flips to y down: on a full 1080-pixel viewport, ndc.y 0.5 gives y_up 810 and returns 270.
    // Depth is distance along forward, negative behind the camera.
    return Vec3(x, screen_px.y - y_up, depth_m);
}

Ray Camera::screen_point_to_ray(Vec2 pixel, Vec2 screen_px) const {
    const float vx = viewport.x * screen_px.x, vw = viewport.z * screen_px.x;
    const float vy = viewport.y * screen_px.y, vh = viewport.w * screen_px.y;
    // Undoes world_to_screen's mapping; a viewport without width or height uses its centre.
    const float nx = vw > 0.0f ? ((pixel.x - vx) / vw) * 2.0f - 1.0f : 0.0f;
    const float ny = vh > 0.0f ? ((screen_px.y - pixel.y - vy) / vh) * 2.0f - 1.0f : 0.0f;
    const Mat4 inv = glm::inverse(view_projection(aspect_for(screen_px)));
    Vec4 a = inv * Vec4(nx, ny, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(nx, ny, 1.0f, 1.0f);
    // Dividing by w undoes the perspective. The ray starts at the depth -1 point, not at the
    // camera's position.
    a /= a.w;
    b /= b.w;
    Ray r;
    r.origin = Vec3(a);
    r.direction = math::safe_normalize(Vec3(b) - Vec3(a));
    return r;
}

Camera* Camera::main() {
    Scene* s = SceneManager::active_scene();
    if (!s) s = Scene::active();
    if (!s) return nullptr;
    RenderWorld* w = s->find_extension<RenderWorld>();
    return w ? w->main_camera() : nullptr;
}
