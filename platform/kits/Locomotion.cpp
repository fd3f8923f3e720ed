#include "platform/kits/Locomotion.h"

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"

#include <algorithm>

Locomotion::Locomotion(Animator& animator) : animator_(animator) {}

bool Locomotion::turning() const {
    const Animator* a = animator_.try_get();
    if (!a) return false;
    const AnimatorStateInfo s = a->get_current_state_info(0);
    return s.is_name(k_states[1]) || s.is_name(k_states[2]) || s.is_name(k_states[3]);
}

bool Locomotion::in_locomotion() const {
    const Animator* a = animator_.try_get();
    if (!a) return false;
    const AnimatorStateInfo s = a->get_current_state_info(0);
    return std::any_of(k_states.begin(), k_states.end(), [&s](std::string_view n) { return s.is_name(n); });
}

void Locomotion::update(float speed, float direction) {
    Animator* a = animator_.try_get();
    const float dt = Time::delta_time();
    if (!a || !(dt > 0.0f)) return;
    speed = std::clamp(speed, 0.0f, 1.0f);
    const float rate = direction / std::max(direction_response_time, 0.01f);
    a->set_float("Speed", speed, speed_damp_time, dt);
    if (turning()) {
        // A turn in progress keeps its angle; its own root motion does the turning.
        a->set_float("AngularSpeed", 0.0f, angular_speed_damp_time, dt);
        was_turning_ = true;
        return;
    }
    if (was_turning_) {
        // The turn has played and turned the body by its angle: the angle asked for now holds at
        // once, so that the old one, still damping away, cannot start the same turn again.
        a->set_float("Direction", direction);
        was_turning_ = false;
    } else {
        a->set_float("Direction", direction, direction_damp_time, dt);
    }
    a->set_float("AngularSpeed", rate, angular_speed_damp_time, dt);
}
