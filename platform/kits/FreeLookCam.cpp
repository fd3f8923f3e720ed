#include "platform/kits/FreeLookCam.h"

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Model.h"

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

std::uint32_t FreeLookCam::world_mask() const {
    std::uint32_t mask = collision_layers;
    if (const Transform* t = target_transform()) mask &= ~(1u << t->game_object().layer());
    return mask;
}

float FreeLookCam::clear_distance(Vec3 origin, Vec3 out, float length, std::uint32_t mask) const {
    // Things riding on a body (cars, people, a held car, a kicked bench) are passed over: the
    // cast goes on from just beyond them. A few of them in a row is as many as a street holds.
    const Vec3 dir = out / length;
    float clear = length;
    float travelled = 0.0f;
    for (int i = 0; i < 6 && travelled < length; ++i) {
        RaycastHit hit;
        if (!Physics::sphere_cast(origin + dir * travelled, collision_radius, dir, hit, length - travelled,
                                  mask, QueryTriggerInteraction::Ignore))
            break;
        if (!hit.rigidbody) {
            clear = travelled + hit.distance;
            break;
        }
        travelled += hit.distance + collision_radius * 2.0f;
    }
    // A sphere that starts touching a wall does not see it: the line itself still does.
    travelled = 0.0f;
    for (int i = 0; i < 6 && travelled < clear; ++i) {
        RaycastHit hit;
        if (!Physics::raycast(origin + dir * travelled, dir, hit, clear - travelled, mask,
                              QueryTriggerInteraction::Ignore))
            break;
        if (!hit.rigidbody) return std::max(travelled + hit.distance - collision_radius, 0.0f);
        travelled += hit.distance + 0.05f;
    }
    return clear;
}

bool FreeLookCam::inside_something(Vec3 p, std::uint32_t mask) const {
    overlaps_.clear();
    return Physics::overlap_sphere(p, collision_radius * 0.5f, overlaps_, mask,
                                   QueryTriggerInteraction::Ignore) > 0;
}

void FreeLookCam::keep_camera_clear(float dt) {
    Transform* cam = camera_transform();
    if (!cam || !cam->parent()) return;
    if (!rest_known_) {
        rest_offset_ = cam->local_position();
        shown_distance_ = glm::length(rest_offset_);
        rest_known_ = true;
    }
    const float rest = glm::length(rest_offset_);
    if (rest <= 1e-4f) return;
    // From the pivot (the camera's parent) out to where the camera rests.
    const Transform& holder = *cam->parent();
    const Vec3 origin = holder.position();
    const Vec3 wanted = holder.transform_point(rest_offset_);
    const Vec3 out = wanted - origin;
    const float length = glm::length(out);
    const std::uint32_t mask = world_mask();
    float allowed = rest;
    if (length > 1e-4f) {
        // Nearer than min_camera_distance only where the world leaves no room (then the camera
        // goes over the target's head, below): never into a wall to keep a distance.
        allowed = std::clamp(clear_distance(origin, out, length, mask) * rest / length, 0.0f, rest);
        const float nearest = std::min(min_camera_distance, rest);
        if (allowed < nearest &&
            !inside_something(holder.transform_point(rest_offset_ * (nearest / rest)), mask))
            allowed = nearest;
        // A car or a person standing where the camera would be: in front of it, then.
        const Vec3 at = holder.transform_point(rest_offset_ * (allowed / rest));
        if (inside_something(at, mask)) {
            RaycastHit hit;
            if (Physics::sphere_cast(origin, collision_radius, out, hit, length, mask,
                                     QueryTriggerInteraction::Ignore))
                allowed = std::clamp(hit.distance * rest / length, 0.0f, allowed);
        }
    }
    if (camera_return_speed <= 0.0f) {
        shown_distance_ = allowed;
    } else if (allowed < shown_distance_) {
        // In quickly; at once when the camera is already inside something, never a frame there.
        const Vec3 now = holder.transform_point(rest_offset_ * (shown_distance_ / rest));
        // A wall across the line of sight is passed at once too; only a thin thing the sphere
        // grazes (a lamp post, a crane's leg) is eased past, so it costs no jump.
        const Vec3 to_now = now - origin;
        const float seen = glm::length(to_now);
        const bool wall_between =
            seen > 1e-3f && clear_distance(origin, to_now, seen, mask) + collision_radius < seen - 1e-3f &&
            [&] {
                RaycastHit line;
                return Physics::raycast(origin, to_now / seen, line, seen, mask,
                                        QueryTriggerInteraction::Ignore) &&
                       !line.rigidbody;
            }();
        if (camera_in_speed <= 0.0f || wall_between || inside_something(now, mask)) {
            shown_distance_ = allowed;
        } else {
            shown_distance_ += (allowed - shown_distance_) * (1.0f - std::exp(-camera_in_speed * dt));
            // Easing in must not carry it into something thin (a crane's leg) on the way.
            const Vec3 next = holder.transform_point(rest_offset_ * (shown_distance_ / rest));
            if (shown_distance_ - allowed < 0.05f || inside_something(next, mask)) shown_distance_ = allowed;
        }
    } else {
        shown_distance_ += (allowed - shown_distance_) * (1.0f - std::exp(-camera_return_speed * dt));
    }
    cam->set_local_position(rest_offset_ * (shown_distance_ / rest));
    keep_out_of_target(*cam);
}

void FreeLookCam::keep_out_of_target(Transform& cam) {
    Transform* t = target_transform();
    const CapsuleCollider* capsule = t ? t->game_object().get_component<CapsuleCollider>() : nullptr;
    if (!capsule || !capsule->enabled() || capsule->direction() != 1) {
        set_target_opacity(1.0f);
        return;
    }
    // The capsule's axis in the world (upright: the hero never tips).
    const Vec3 centre = t->transform_point(capsule->center());
    const float scale = t->lossy_scale().y;
    const float radius = capsule->radius() * std::max(t->lossy_scale().x, t->lossy_scale().z);
    const float half = std::max(capsule->height() * scale * 0.5f - radius, 0.0f);
    const float top = centre.y + half + radius;
    auto surface_distance = [&](Vec3 p) {
        const float y = std::clamp(p.y, centre.y - half, centre.y + half);
        return glm::length(p - Vec3(centre.x, y, centre.z)) - radius;
    };
    Vec3 p = cam.position();
    const float keep = shoulder_clearance + collision_radius;
    float gap = surface_distance(p);
    if (gap < keep) {
        // Out over the head: as high above the capsule's top as it must be to keep its distance,
        // or as high as a ceiling lets it.
        const Vec3 flat(p.x - centre.x, 0.0f, p.z - centre.z);
        const float across = glm::length(flat);
        float lift = std::max(top + keep - p.y, 0.0f);
        if (across < radius + keep) {
            const float r = radius + keep;
            lift = std::max(centre.y + half + std::sqrt(std::max(r * r - across * across, 0.0f)) - p.y, 0.0f);
        }
        RaycastHit hit;
        if (lift > 0.0f &&
            Physics::sphere_cast(p, collision_radius * 0.5f, math::k_up, hit, lift, world_mask(),
                                 QueryTriggerInteraction::Ignore) &&
            !hit.rigidbody)
            lift = std::max(hit.distance, 0.0f);
        p.y += lift;
        cam.set_position(p);
        gap = surface_distance(p);
    }
    const float span = fade_start - fade_end;
    set_target_opacity(span > 1e-4f ? std::clamp((gap - fade_end) / span, 0.0f, 1.0f)
                                    : (gap > fade_end ? 1.0f : 0.0f));
}

void FreeLookCam::set_target_opacity(float opacity) {
    GameObject* now = target.try_get();
    if (faded_.try_get() != now) {
        // The target changed: the last one shows whole again.
        for (const FadedPart& f : faded_parts_) {
            if (MeshRenderer* m = f.part.try_get()) m->color.w = f.alpha;
        }
        faded_parts_.clear();
        faded_ = target;
        opacity_ = 1.0f;
        // The drawn body only (its Model), not what it holds or carries.
        const Model* model = now ? now->get_component_in_children<Model>(true) : nullptr;
        if (model) {
            for (MeshRenderer* m : model->game_object().get_components_in_children<MeshRenderer>(true))
                faded_parts_.push_back({Ref<MeshRenderer>(m), m->color.w});
        }
    }
    if (opacity == opacity_) return;
    opacity_ = opacity;
    for (const FadedPart& f : faded_parts_) {
        if (MeshRenderer* m = f.part.try_get()) m->color.w = f.alpha * opacity;
    }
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
