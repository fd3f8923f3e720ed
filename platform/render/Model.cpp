/*
 * Poses a tree of child objects by joint name. The first apply_pose binds: it lists the
 * descendants, keeps their local pose as rest and looks up the four limb chains. Every call then
 * undoes the previous IK turns, finds a pose source, writes the joints and, for an Animator, bends
 * the chains towards its goals. rebind drops the list, so the next call binds afresh.
 */
#include "platform/render/Model.h"

#include "platform/anim/Animator.h"
#include "platform/anim/TwoBoneIk.h"
#include "platform/core/Scene.h"
#include "platform/render/PoseSource.h"
#include "platform/render/RenderWorld.h"

void Model::on_enable() {
    RenderWorld::add_to(scene().extension<RenderWorld>().models, this);
}

void Model::on_disable() {
    if (RenderWorld* w = scene().find_extension<RenderWorld>()) RenderWorld::remove_from(w->models, this);
}

void Model::rebind() {
    // Put the parts back at rest before forgetting, so the next bind records the true rest pose.
    for (Joint& j : joints_) {
        if (GameObject* g = j.object.try_get()) {
            g->transform().set_local_rotation(j.rest);
            g->transform().set_local_position(j.rest_position);
        }
    }
    joints_.clear();
    bound_ = false;
}

void Model::bind() {
    joints_.clear();
    // The explicit stack walks the whole subtree without recursion. The model's own object is not
    // listed, only what hangs below it.
    std::vector<Transform*> stack(transform().children().begin(), transform().children().end());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        joints_.push_back(Joint{t->game_object().name(), Ref<GameObject>(&t->game_object()),
                                t->local_rotation(), t->local_position()});
        for (Transform* c : t->children()) stack.push_back(c);
    }
    // apply_ik reads row g with the goal whose enum value is g, so the rows must stay in that
    // order: legs are 0 and 1, arms 2 and 3.
    static const char* const k_chain_names[4][3] = {
        {"LeftUpperLeg", "LeftLowerLeg", "LeftFoot"},
        {"RightUpperLeg", "RightLowerLeg", "RightFoot"},
        {"LeftUpperArm", "LeftLowerArm", "LeftHand"},
        {"RightUpperArm", "RightLowerArm", "RightHand"},
    };
    for (int g = 0; g < 4; ++g) {
        for (int k = 0; k < 3; ++k) {
            chains_[g][k] = nullptr;
            // When names repeat, the first in the list wins. A name that is not found leaves the
            // reference empty, and apply_ik then passes over the whole chain.
            for (const Joint& j : joints_) {
                if (j.name == k_chain_names[g][k]) {
                    chains_[g][k] = j.object;
                    break;
                }
            }
        }
    }
    bound_ = true;
}

void Model::apply_ik(const Animator& animator) {
    for (int g = 0; g < 4; ++g) {
        const IKGoal& goal = animator.pose().ik_goal(static_cast<AvatarIKGoal>(g));
        if (goal.position_weight <= 0.0f && goal.rotation_weight <= 0.0f) continue;
        GameObject* upper = chains_[g][0].try_get();
        GameObject* mid = chains_[g][1].try_get();
        GameObject* end = chains_[g][2].try_get();
        if (!upper || !mid || !end) continue;
        // Saved after the pose is written but before any turn, so that the next apply_pose can put
        // these rotations back.
        ik_saved_[g][0] = upper->transform().local_rotation();
        ik_saved_[g][1] = mid->transform().local_rotation();
        ik_saved_[g][2] = end->transform().local_rotation();
        ik_applied_[g] = true;
        Transform& tu = upper->transform();
        Transform& tm = mid->transform();
        Transform& te = end->transform();
        if (goal.position_weight > 0.0f) {
            const Vec3 a = tu.position(), b = tm.position(), c = te.position();
            // Bend the way the limb already bends; a straight limb bends elbows back, knees forward.
            const Vec3 line = c - a;
            const float len2 = glm::dot(line, line);
            // The bend is the middle joint's offset from the line a to c: with a (0,0,0), b
            // (1,1,0) and c (2,0,0) the factor is 2 / 4 = 0.5 and the bend (0,1,0). The length
            // test avoids dividing by zero when both ends coincide.
            Vec3 bend = b - (a + line * (len2 > 1e-8f ? glm::dot(b - a, line) / len2 : 0.0f));
            if (glm::dot(bend, bend) < 1e-6f) bend = transform().forward() * (g < 2 ? 1.0f : -1.0f);
            const TwoBoneIkResult r = solve_two_bone_ik(a, b, c, goal.position, b + bend);
            const float w = goal.position_weight;
            const Quat upper_turn = glm::slerp(math::identity(), r.upper, w);
            const Quat lower_turn = glm::slerp(math::identity(), r.lower, w);
            // Worked out before the upper part turns, because that turn carries the middle part
            // along and would change tm.rotation().
            const Quat mid_world = lower_turn * upper_turn * tm.rotation();
            tu.set_rotation(upper_turn * tu.rotation());
            tm.set_rotation(mid_world); // the hand keeps its turn relative to the forearm
        }
        // Comes after the reach, which would otherwise carry the end part away from the rotation
        // set here.
        if (goal.rotation_weight > 0.0f)
            te.set_rotation(glm::slerp(te.rotation(), goal.rotation, goal.rotation_weight));
    }
}

void Model::find_source(const Animator*& animator, const PoseSource*& source) const {
    animator = nullptr;
    // A source set explicitly wins even over an Animator and leaves animator null, so no IK runs
    // with it.
    source = source_;
    if (source) return;
    // The nearest object wins; on one object it is the first enabled match in component order.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        for (const auto& c : t->game_object().components()) {
            if (!c->enabled()) continue;
            if (const auto* a = dynamic_cast<const Animator*>(c.get())) {
                animator = a;
                return;
            }
            if (const auto* p = dynamic_cast<const PoseSource*>(c.get())) {
                source = p;
                return;
            }
        }
    }
}

void Model::apply_pose() {
    if (!bound_) bind();
    // Last frame's reach is not this frame's starting pose: chains the pose does not name go back
    // to what they were before it (game code or rest), those it names are set again below.
    for (int g = 0; g < 4; ++g) {
        if (!ik_applied_[g]) continue;
        ik_applied_[g] = false;
        for (int k = 0; k < 3; ++k) {
            if (GameObject* o = chains_[g][k].try_get()) o->transform().set_local_rotation(ik_saved_[g][k]);
        }
    }
    const Animator* animator = nullptr;
    const PoseSource* source = nullptr;
    find_source(animator, source);
    if (!animator && !source) return;
    for (Joint& j : joints_) {
        GameObject* g = j.object.try_get();
        if (!g) continue;
        Transform& t = g->transform();
        if (animator) {
            if (const JointPose* jp = animator->pose().find(j.name)) {
                t.set_local_rotation(jp->rotation);
                t.set_local_position(jp->has_position ? jp->position : j.rest_position);
            }
        } else {
            Quat posed;
            // Such a source gives rotations only: positions stay untouched, and false leaves the
            // joint as it is.
            if (source->joint_rotation(j.name, posed)) t.set_local_rotation(posed);
        }
    }
    if (animator) apply_ik(*animator);
}
