#include "platform/kits/RagdollGetUp.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"

#include <cmath>

std::vector<Rigidbody*> RagdollGetUp::parts() const {
    return gather_parts();
}

const std::vector<Rigidbody*>& RagdollGetUp::gather_parts() const {
    // Breadth first (the walk list is the queue), so that a part always comes after the part it
    // hangs from.
    parts_.clear();
    walk_.assign(transform().children().begin(), transform().children().end());
    for (std::size_t i = 0; i < walk_.size(); ++i) {
        const Transform* t = walk_[i];
        if (Rigidbody* b = t->game_object().get_component<Rigidbody>()) parts_.push_back(b);
        walk_.insert(walk_.end(), t->children().begin(), t->children().end());
    }
    return parts_;
}

void RagdollGetUp::awake() {
    record_rest();
}

void RagdollGetUp::record_rest() {
    if (rest_recorded_) return;
    rest_recorded_ = true;
    poses_.clear();
    for (Rigidbody* b : gather_parts()) {
        const Transform& t = b->transform();
        PartPose p;
        p.part = Ref<GameObject>(&b->game_object());
        p.rest_position = t.local_position();
        p.rest_rotation = t.local_rotation();
        poses_.push_back(p);
    }
    // Room for the lying pose of every part, taken at each get-up.
    lying_.reserve(poses_.size());
}

Rigidbody* RagdollGetUp::hips_body() const {
    if (Rigidbody* h = hips.try_get()) return h;
    const std::vector<Rigidbody*>& all = gather_parts();
    return all.empty() ? nullptr : all.front();
}

namespace {
const Transform* find_named(const Transform& root, const std::string& name) {
    for (const Transform* c : root.children()) {
        if (c->game_object().name() == name) return c;
        if (const Transform* t = find_named(*c, name)) return t;
    }
    return nullptr;
}

void copy_below(Transform& mine, const Transform& source_root) {
    for (Transform* c : mine.children()) {
        if (const Transform* s = find_named(source_root, c->game_object().name())) {
            c->set_local_position(s->local_position());
            c->set_local_rotation(s->local_rotation());
        }
        copy_below(*c, source_root);
    }
}
} // namespace

void RagdollGetUp::copy_pose(const GameObject& source) {
    copy_below(transform(), source.transform());
}

void RagdollGetUp::set_ragdolled(bool on) {
    if (on == ragdolled_) return;
    record_rest();
    if (on) {
        ragdolled_ = true;
        if (const GameObject* source = pose_from.try_get()) copy_pose(*source);
        blending_ = false;
        for (Rigidbody* b : gather_parts()) {
            b->set_is_kinematic(false);
            b->wake_up();
        }
        if (Animator* a = get_component<Animator>()) a->set_enabled(false);
        return;
    }

    ragdolled_ = false;
    Rigidbody* hip = hips_body();
    // The pelvis's forward axis is the belly's side: pointing up, the body lies on its back.
    from_back_ = hip ? hip->transform().forward().y > 0.0f : true;
    if (hip) stand_root_at_hips(*hip, from_back_);
    for (PartPose& p : poses_) {
        GameObject* g = p.part.try_get();
        if (!g) continue;
        p.lying_position = g->transform().local_position();
        p.lying_rotation = g->transform().local_rotation();
    }
    for (Rigidbody* b : gather_parts()) b->set_is_kinematic(true);
    if (Animator* a = get_component<Animator>()) {
        a->set_enabled(true);
        a->set_bool(k_from_back, from_back_);
        a->set_bool(k_from_belly, !from_back_);
    }
    blending_ = true;
    blend_start_ = static_cast<float>(Time::time());
}

void RagdollGetUp::reset_to_rest() {
    record_rest();
    ragdolled_ = false;
    blending_ = false;
    from_back_ = false;
    for (const PartPose& p : poses_) {
        if (GameObject* g = p.part.try_get()) {
            g->transform().set_local_position(p.rest_position);
            g->transform().set_local_rotation(p.rest_rotation);
        }
    }
    for (Rigidbody* b : gather_parts()) {
        b->set_is_kinematic(true);
        b->set_velocity(Vec3(0.0f));
        b->set_angular_velocity(Vec3(0.0f));
    }
    if (Animator* a = get_component<Animator>()) {
        a->set_enabled(true);
        a->set_bool(k_from_back, false);
        a->set_bool(k_from_belly, false);
    }
}

void RagdollGetUp::stand_root_at_hips(const Rigidbody& hip, bool from_back) {
    lying_.clear();
    for (Rigidbody* b : gather_parts()) {
        Transform& t = b->transform();
        lying_.push_back({&t, t.position(), t.rotation()});
    }
    Transform& root = transform();
    const Vec3 at = hip.transform().position();
    const Vec3 spot(at.x, root.position().y, at.z);
    // The spine runs from the pelvis along its up axis. Getting up from the back the character
    // ends facing its feet; from the belly it pushes itself up facing where its head lay.
    const Vec3 head = math::project_on_plane(hip.transform().up(), math::k_up);
    Quat heading = root.rotation();
    if (glm::length(head) > 1e-3f) heading = math::look_rotation(from_back ? -head : head, math::k_up);
    root.set_position_and_rotation(spot, heading);
    if (NavMeshAgent* agent = get_component<NavMeshAgent>(); agent && agent->enabled()) agent->warp(spot);
    for (const WorldPose& w : lying_) w.t->set_position_and_rotation(w.position, w.rotation);
}

void RagdollGetUp::update() {
    // The Animator poses only the joints its clips name: the others start the blend's target
    // from their rest pose each frame.
    if (!blending_) return;
    for (const PartPose& p : poses_) {
        if (GameObject* g = p.part.try_get()) {
            g->transform().set_local_position(p.rest_position);
            g->transform().set_local_rotation(p.rest_rotation);
        }
    }
}

void RagdollGetUp::late_update() {
    if (!blending_) return;
    const float w = blend_time > 0.0f ? (static_cast<float>(Time::time()) - blend_start_) / blend_time : 1.0f;
    if (w >= 1.0f) {
        // The get-up animation has been entered; clear the request so it is not entered again.
        blending_ = false;
        if (Animator* a = get_component<Animator>()) {
            a->set_bool(k_from_back, false);
            a->set_bool(k_from_belly, false);
        }
        return;
    }
    for (const PartPose& p : poses_) {
        GameObject* g = p.part.try_get();
        if (!g) continue;
        Transform& t = g->transform();
        t.set_local_position(math::lerp(p.lying_position, t.local_position(), w));
        t.set_local_rotation(math::slerp(p.lying_rotation, t.local_rotation(), w));
    }
}
