/*
 * Eases a stored heading and height towards the target's, then rebuilds the camera's place from
 * them, while x and z follow undamped. Giving a target restarts the hold clock and raises snap_,
 * which makes the next placement skip the easing.
 */
#include "platform/kits/FollowCamera.h"

#include "platform/core/Time.h"

#include <cmath>

void FollowCamera::set_target(GameObject& object) {
    set_target_object(Ref<GameObject>(&object));
}

void FollowCamera::set_target_object(Ref<GameObject> object) {
    target = object;
    snap_ = true;
    since_ = Time::time();
}

void FollowCamera::follow(GameObject& object, float distance_m, float height_m) {
    distance = distance_m;
    height = height_m;
    set_target(object);
}

void FollowCamera::late_update() {
    GameObject* g = target.try_get();
    if (!g) return;
    // since_ is not renewed here, so switching the object back on without giving a target again
    // ends the hold at once.
    if (hold_time > 0.0f && Time::time() - since_ >= static_cast<double>(hold_time)) {
        game_object().set_active(false);
        return;
    }
    const Transform& t = g->transform();
    const Vec3 at = t.position();
    const Vec3 fwd = t.forward();
    // Heading of the target on the ground plane; straight up or down keeps the last one.
    const bool flat = std::abs(fwd.x) + std::abs(fwd.z) > 1e-4f;
    const float wanted_yaw = flat ? std::atan2(fwd.x, fwd.z) * math::k_rad_to_deg : yaw_;
    const float wanted_y = at.y + height;
    const float dt = Time::delta_time();
    if (snap_) {
        yaw_ = wanted_yaw;
        y_ = wanted_y;
        snap_ = false;
    } else {
        // The exponential keeps the easing independent of frame rate: a damping of 3 closes about
        // 26% of the gap in 0.1 s, however that time is sliced.
        const float kr = rotation_damping > 0.0f ? 1.0f - std::exp(-rotation_damping * dt) : 1.0f;
        const float kh = height_damping > 0.0f ? 1.0f - std::exp(-height_damping * dt) : 1.0f;
        yaw_ = math::wrap_angle(yaw_ + math::delta_angle(yaw_, wanted_yaw) * kr);
        y_ = y_ + (wanted_y - y_) * kh;
    }
    const Vec3 back = math::euler(0.0f, yaw_, 0.0f) * math::k_forward * -distance;
    transform().set_position(Vec3(at.x + back.x, y_, at.z + back.z));
    transform().look_at(at + Vec3(0.0f, look_height, 0.0f));
}
