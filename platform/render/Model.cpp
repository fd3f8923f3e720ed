#include "platform/render/Model.h"

#include "platform/anim/Animator.h"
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
    std::vector<Transform*> stack(transform().children().begin(), transform().children().end());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        joints_.push_back(Joint{t->game_object().name(), Ref<GameObject>(&t->game_object()),
                                t->local_rotation(), t->local_position()});
        for (Transform* c : t->children()) stack.push_back(c);
    }
    bound_ = true;
}

void Model::find_source(const Animator*& animator, const PoseSource*& source) const {
    animator = nullptr;
    source = source_;
    if (source) return;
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
            if (source->joint_rotation(j.name, posed)) t.set_local_rotation(posed);
        }
    }
}
