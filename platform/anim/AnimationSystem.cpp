// The per-scene animation pass.
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"

#include <algorithm>

// Keeps a scene's Animators sorted by sequence number and evaluates the active ones on each pass.
// The list must not shift under the running loop, so during a pass add queues newcomers and remove
// blanks the slot; merge_pending settles both afterwards. An Animator removed and added again
// mid-pass therefore waits for the next one.
AnimationSystem::AnimationSystem(Scene& /*scene*/) {}

void AnimationSystem::add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) != animators_.end()) return;
    if (std::find(pending_.begin(), pending_.end(), &animator) != pending_.end()) return;
    if (running_) {
        pending_.push_back(&animator); // joins from the next pass, keeping this one's order
        return;
    }
    auto at = std::upper_bound(animators_.begin(), animators_.end(), &animator,
                               [](Animator* a, Animator* b) { return b && a->sequence() < b->sequence(); });
    animators_.insert(at, &animator);
}

void AnimationSystem::remove(Animator& animator) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), &animator), pending_.end());
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (running_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

std::size_t AnimationSystem::count() const {
    return static_cast<std::size_t>(
               std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; })) +
           pending_.size();
}

void AnimationSystem::merge_pending() {
    if (holes_) {
        // Blank slots go first, because the binary search in add needs a fully sorted list.
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        holes_ = false;
    }
    std::vector<Animator*> adding;
    // Emptying pending_ first matters: add ignores an Animator it still finds there. running_ must
    // already be false, or add would queue them all again.
    adding.swap(pending_);
    for (Animator* a : adding) add(*a);
}

void AnimationSystem::animate(Scene& /*scene*/, float dt) {
    running_ = true;
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (!a || !a->is_active_and_enabled()) continue;
        Scene::guarded(*a, "animate", [&] { a->evaluate(dt); });
    }
    running_ = false;
    merge_pending();
}
