/*
 * Input moves an asked heading and tilt, a shown pair eases after them, and apply_rotation()
 * writes the shown pair to the rig. late_update() then moves the rig towards the target and places
 * the camera last, because the sphere cast needs the pivot's final place and rotation for the
 * frame. start() and set_angles() write both pairs, leaving no gap to ease.
 */
#include "platform/kits/FreeLookCam.h"

#include "platform/physics/Physics.h"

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

Transform* FreeLookCam::camera_transform() const {
    // With no camera set the first child is taken, so reordering the children changes which object
    // gets moved.
    if (GameObject* c = camera.try_get()) return &c->transform();
    const GameObject* holder = pivot.try_get();
    const Transform& parent = holder ? holder->transform() : transform();
    return parent.children().empty() ? nullptr : &parent.child(0);
}

void FreeLookCam::keep_camera_clear(float dt) {
    Transform* cam = camera_transform();
    if (!cam || !cam->parent()) return;
    // Captured once, before this method first moves the camera; a later capture would take a
    // pulled-in place for the resting one.
    if (!rest_known_) {
        rest_offset_ = cam->local_position();
        shown_distance_ = glm::length(rest_offset_);
        rest_known_ = true;
    }
    const float rest = glm::length(rest_offset_);
    // A camera resting on the pivot gives no direction to cast along, and rest is a divisor below.
    if (rest <= 1e-4f) return;
    // From the pivot (the camera's parent) out to where the camera rests.
    const Transform& holder = *cam->parent();
    const Vec3 origin = holder.position();
    const Vec3 wanted = holder.transform_point(rest_offset_);
    const Vec3 out = wanted - origin;
    // length is in world units but rest is in the holder's local units, so a hit is scaled back by
    // rest / length: with rest 4, length 8 and a hit at 6, allowed is 3.
    const float length = glm::length(out);
    float allowed = rest;
    if (length > 1e-4f) {
        std::uint32_t mask = collision_layers;
        // Clears one bit of the mask, so everything on the target's layer is passed through, not
        // just the target.
        if (const Transform* t = target_transform()) mask &= ~(1u << t->game_object().layer());
        RaycastHit hit;
        if (Physics::sphere_cast(origin, collision_radius, out, hit, length, mask,
                                 QueryTriggerInteraction::Ignore))
            allowed = std::clamp(hit.distance * rest / length, std::min(min_camera_distance, rest), rest);
    }
    // In at once (never a frame inside a wall), out with easing.
    if (allowed < shown_distance_ || camera_return_speed <= 0.0f) {
        shown_distance_ = allowed;
    } else {
        shown_distance_ += (allowed - shown_distance_) * (1.0f - std::exp(-camera_return_speed * dt));
    }
    cam->set_local_position(rest_offset_ * (shown_distance_ / rest));
}

void FreeLookCam::start() {
    // Keep the heading and tilt the rig was placed with.
    yaw_ = shown_yaw_ = transform().euler_angles().y;
    if (GameObject* p = pivot.try_get()) {
        // Wrapping comes before the clamp: a tilt stored as 350 degrees means -10, and unwrapped
        // it would be cut to tilt_max.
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
    // Clamping the asked tilt keeps the shown one within the limits too, as it only eases between
    // values already in range.
    pitch_ = std::clamp(pitch_ - y * turn_speed * dt, tilt_min, tilt_max);
    if (turn_smoothing > 0.0f) {
        const float k = 1.0f - std::exp(-turn_smoothing * dt);
        // yaw_ jumps by 360 when it wraps, so the easing takes the angular difference; plain
        // subtraction would swing the rig a whole turn back.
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
    keep_camera_clear(dt);
}

void FreeLookCam::apply_rotation() {
    if (GameObject* p = pivot.try_get()) {
        transform().set_rotation(math::euler(0.0f, shown_yaw_, 0.0f));
        // The tilt is local, so the pivot must sit under this object to take on the heading as
        // well.
        p->transform().set_local_rotation(math::euler(shown_pitch_, 0.0f, 0.0f));
    } else {
        transform().set_rotation(math::euler(shown_pitch_, shown_yaw_, 0.0f));
    }
}
