#include "platform/kits/FreeLookCam.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"

#include <algorithm>
#include <cmath>

void FreeLookCam::set_target(Transform& t) {
    target = Ref<GameObject>(&t.game_object());
}
void FreeLookCam::set_target_object(Ref<GameObject> object) {
    target = object;
}

Transform* FreeLookCam::target_transform() const {
    GameObject* g = target.try_get();
    return g ? &g->transform() : nullptr;
}

void FreeLookCam::set_angles(float heading_degrees, float tilt_degrees) {
    yaw_ = shown_yaw_ = heading_degrees;
    pitch_ = shown_pitch_ = std::clamp(tilt_degrees, tilt_min, tilt_max);
    apply_rotation();
}

void FreeLookCam::start() {
    // Keep the heading and tilt the rig was placed with.
    yaw_ = shown_yaw_ = transform().euler_angles().y;
    if (GameObject* p = pivot.try_get()) {
        pitch_ = shown_pitch_ =
            std::clamp(math::wrap_angle(p->transform().local_euler_angles().x), tilt_min, tilt_max);
    } else {
        pitch_ = shown_pitch_ =
            std::clamp(math::wrap_angle(transform().euler_angles().x), tilt_min, tilt_max);
    }
}

void FreeLookCam::late_update() {
    const float dt = Time::delta_time();
    if (!target && auto_target_player) {
        if (GameObject* player = scene().find_with_tag("Player")) target = Ref<GameObject>(player);
    }
    // Orbit.
    const float x = VirtualInput::axis(axis_x);
    const float y = VirtualInput::axis(axis_y) * (invert_y ? -1.0f : 1.0f);
    yaw_ = math::wrap_angle(yaw_ + x * turn_speed * dt);
    pitch_ = std::clamp(pitch_ - y * turn_speed * dt, tilt_min, tilt_max);
    if (turn_smoothing > 0.0f) {
        const float k = 1.0f - std::exp(-turn_smoothing * dt);
        shown_yaw_ = shown_yaw_ + math::delta_angle(shown_yaw_, yaw_) * k;
        shown_pitch_ = shown_pitch_ + (pitch_ - shown_pitch_) * k;
    } else {
        shown_yaw_ = yaw_;
        shown_pitch_ = pitch_;
    }
    apply_rotation();

    // Follow.
    if (Transform* t = target_transform()) {
        const Vec3 goal = t->position();
        if (move_speed <= 0.0f) {
            transform().set_position(goal);
        } else {
            const float k = 1.0f - std::exp(-move_speed * dt);
            transform().set_position(math::lerp(transform().position(), goal, k));
        }
    }
}

void FreeLookCam::apply_rotation() {
    if (GameObject* p = pivot.try_get()) {
        transform().set_rotation(math::euler(0.0f, shown_yaw_, 0.0f));
        p->transform().set_local_rotation(math::euler(shown_pitch_, 0.0f, 0.0f));
    } else {
        transform().set_rotation(math::euler(shown_pitch_, shown_yaw_, 0.0f));
    }
}
