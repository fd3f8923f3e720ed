// A model: a tree of named child objects, each part drawn by its MeshRenderer, posed every frame
// (after the animation controllers evaluated) from the Animator on this object or above it, or
// else from another PoseSource there (FixedPose).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <string>
#include <vector>

class Animator;
class PoseSource;

class Model : public Behaviour<Model> {
  public:
    /// Applies the pose now: each part below this object whose name the pose has takes the pose's
    /// local rotation and its local position where the clip keys one (else the rest position
    /// found when the model was first posed). Parts the pose does not name are left to game code
    /// (an aimed gun, a grabbed car).
    void apply_pose();
    /// Forgets the joint list and rest pose (after parts were added or renamed).
    void rebind();

    /// Where the pose comes from: set explicitly, else the nearest enabled Animator or
    /// PoseSource on this object or its parents.
    void set_pose_source(PoseSource* source) { source_ = source; }

  protected:
    void on_enable() override;
    void on_disable() override;

  private:
    struct Joint {
        std::string name;
        Ref<GameObject> object;
        Quat rest;
        Vec3 rest_position;
    };
    void bind();
    void find_source(const Animator*& animator, const PoseSource*& source) const;

    std::vector<Joint> joints_;
    bool bound_ = false;
    PoseSource* source_ = nullptr;
};
