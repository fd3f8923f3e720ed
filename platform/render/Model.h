// A model: a tree of named child objects, each part drawn by its MeshRenderer, posed every frame
// (after the animation controllers evaluated) from the Animator on this object or above it, or
// else from another PoseSource there (FixedPose). The Animator's hand and foot IK goals are then
// reached with the two-bone solver on the chains named LeftUpperArm / LeftLowerArm / LeftHand,
// RightUpperArm / RightLowerArm / RightHand, LeftUpperLeg / LeftLowerLeg / LeftFoot and
// RightUpperLeg / RightLowerLeg / RightFoot (a model without such parts ignores that goal).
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
    /// Records the joint list and rest pose now unless already recorded: copies made ahead of
    /// need call it while they are fresh from their template, so that their first pose in play
    /// allocates nothing.
    void ensure_bound() {
        if (!bound_) bind();
    }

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
    /// Turns the chains towards the Animator's weighted IK goals.
    void apply_ik(const Animator& animator);
    void find_source(const Animator*& animator, const PoseSource*& source) const;

    std::vector<Joint> joints_;
    // Per IK goal (AvatarIKGoal order): the upper, middle and end parts, empty when not found.
    Ref<GameObject> chains_[4][3];
    // The chains' local rotations before the last reach, to start the next frame from.
    Quat ik_saved_[4][3];
    bool ik_applied_[4] = {false, false, false, false};
    bool bound_ = false;
    PoseSource* source_ = nullptr;
};
