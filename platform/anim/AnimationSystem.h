// Advances every enabled Animator of a scene once per frame, in creation order, by the scaled
// frame time (nothing moves and no event fires at time scale 0).
#pragma once

#include "platform/core/SceneExtension.h"

#include <vector>

class Animator;
class Scene;

class AnimationSystem : public SceneExtension {
  public:
    ProfileSection profile_section() const override { return ProfileSection::Animation; }
    explicit AnimationSystem(Scene& scene);

    void animate(Scene& scene, float dt) override;

    /// Called by Animator when it becomes active and enabled, and when it stops being so.
    void add(Animator& animator);
    void remove(Animator& animator);
    /// The animators that will be evaluated, in creation order.
    std::size_t count() const;

  private:
    void merge_pending();

    std::vector<Animator*> animators_; // sorted by creation sequence; null = removed
    std::vector<Animator*> pending_;   // added while a pass runs
    bool running_ = false;
    bool holes_ = false;
};
