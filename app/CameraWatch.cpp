/*
 * Measures the follow camera once per frame and counts the frames where it sits in a collider,
 * sits in the hero's capsule or moves too far. end_frame finds the active rig, its target and its
 * camera, runs the three tests and stores the positions for the next frame. A new scene clears
 * only that stored frame; the counters go on adding up for summary.
 */
#include "app/CameraWatch.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/kits/FreeLookCam.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cstdio>

namespace {
// Whether p lies inside the upright capsule of `t`.
bool inside_capsule(const Transform& t, const CapsuleCollider& c, Vec3 p) {
    const Vec3 centre = t.transform_point(c.center());
    const Vec3 s = t.lossy_scale();
    const float radius = c.radius() * std::max(s.x, s.z);
    // Half the straight part between the round caps: height 2, radius 0.5 and scale 1 give 0.5. A
    // capsule shorter than its two caps gives 0 and is tested as a sphere.
    const float half = std::max(c.height() * s.y * 0.5f - radius, 0.0f);
    // The nearest height on the capsule's axis, so one distance test covers both the caps and the
    // side.
    const float y = std::clamp(p.y, centre.y - half, centre.y + half);
    return glm::length(p - Vec3(centre.x, y, centre.z)) < radius;
}
} // namespace

void CameraWatch::scene_started(Scene&) {
    have_last_ = false;
}

void CameraWatch::end_frame() {
    Scene* scene = SceneManager::active_scene();
    if (!scene) return;
    FreeLookCam* rig = nullptr;
    for (const auto& o : scene->objects()) {
        if (!o->active_in_hierarchy()) continue;
        if (FreeLookCam* r = o->get_component<FreeLookCam>(); r && r->enabled()) {
            rig = r;
            break;
        }
    }
    Transform* target = rig ? rig->target_transform() : nullptr;
    const GameObject* camera = nullptr;
    for (const auto& o : scene->objects()) {
        // A tagged camera counts only when it belongs to the rig found above.
        if (o->tag() == "MainCamera" && o->active_in_hierarchy() && rig &&
            o->get_component_in_parent<FreeLookCam>() == rig) {
            camera = o.get();
            break;
        }
    }
    if (!camera || !target) {
        // Forgetting the last frame keeps a gap without camera or target from being measured as
        // one move.
        have_last_ = false;
        return;
    }
    ++frames_;
    const Vec3 at = camera->transform().position();
    overlaps_.clear();
    if (Physics::overlap_sphere(at, 0.05f, overlaps_, k_all_layers, QueryTriggerInteraction::Ignore) > 0) {
        // The hero's own colliders are left out here, because the capsule test below counts them
        // separately.
        const auto is_target = [&](const Collider* c) {
            return &c->game_object() == &target->game_object() ||
                   c->game_object().transform().is_child_of(*target);
        };
        const auto hit =
            std::find_if(overlaps_.begin(), overlaps_.end(), [&](Collider* c) { return !is_target(c); });
        if (hit != overlaps_.end()) {
            ++inside_collider_;
            if (first_inside_.empty())
                first_inside_ =
                    (*hit)->game_object().path() + " at frame " + std::to_string(Time::frame_count());
        }
    }
    if (const CapsuleCollider* c = target->game_object().get_component<CapsuleCollider>();
        c && c->enabled() && inside_capsule(*target, *c, at))
        ++inside_hero_;
    const Vec3 target_at = target->position();
    // The move is measured only for the same target, and not when that target went further than
    // the teleport limit. The positions are stored either way, so measuring resumes on the next
    // frame.
    if (have_last_ && last_target_object_ == &target->game_object() &&
        glm::length(target_at - last_target_) <= teleport) {
        const float move = glm::length(at - last_camera_);
        if (move > largest_move_) {
            largest_move_ = move;
            largest_frame_ = Time::frame_count();
        }
        if (move > jump_bound) ++jumps_;
    }
    have_last_ = true;
    last_camera_ = at;
    last_target_ = target_at;
    last_target_object_ = &target->game_object();
}

std::string CameraWatch::summary() const {
    char line[256];
    std::snprintf(
        line, sizeof line,
        "camera watch: %lld frames, %lld inside a collider, %lld inside the hero, largest move %.2f m "
        "(frame %lld), %lld moves over %.1f m",
        frames_, inside_collider_, inside_hero_, static_cast<double>(largest_move_), largest_frame_, jumps_,
        static_cast<double>(jump_bound));
    std::string s = line;
    if (!first_inside_.empty()) s += "; first inside " + first_inside_;
    return s;
}
