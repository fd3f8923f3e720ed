// The ragdoll get-up script: a character built from body parts (rigid bodies on the objects below
// this one, joined by character and hinge joints) is either animated, its parts kinematic and
// posed by the Animator, or limp, its parts thrown about by physics while the Animator stands
// still. Coming back, the character is stood where its hips lie, facing the way it will get up,
// the parts turn kinematic again and blend over blend_time seconds from the lying pose into the
// get-up animation, chosen by the Animator's booleans "GetUpFromBack" (hips facing up) and
// "GetUpFromBelly" (otherwise).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

#include <vector>

class RagdollGetUp : public Behaviour<RagdollGetUp> {
  public:
    /// The pelvis part that tells which way the body lies; unset: the top-most part body.
    Ref<Rigidbody> hips;
    /// Seconds of the blend from the lying pose into the get-up animation (game time).
    float blend_time = 0.5f;
    /// The character this body stands in for (a double dropped in its place); optional. Going
    /// limp, each part first takes the pose of the part of the same name below it, so the body
    /// falls from the pose that character was in, not from its rest pose.
    Ref<GameObject> pose_from;

    /// Takes the pose (local rotations and positions) of the same-named parts below `source`,
    /// for every part below this object that has one there.
    void copy_pose(const GameObject& source);

    static constexpr const char* k_from_back = "GetUpFromBack";
    static constexpr const char* k_from_belly = "GetUpFromBelly";

    bool ragdolled() const { return ragdolled_; }
    /// true: limp (parts physics-driven, the Animator stopped); false, while limp: parts
    /// kinematic, the Animator restarted and the get-up blend begun. Setting the current value
    /// again does nothing.
    void set_ragdolled(bool on);
    /// Back to how the character first stood, for a copy put away to be used again: animated,
    /// no blend going on, every part kinematic at its rest pose (local) and still, the get-up
    /// booleans cleared. Called while the object is switched off, so that the parts join the
    /// world where they stand when it is switched on, with no jump for physics to read as speed.
    void reset_to_rest();
    /// Whether the blend from the lying pose is still going on.
    bool blending() const { return blending_; }
    /// Whether the last get-up started from the back (else from the belly).
    bool got_up_from_back() const { return from_back_; }

    /// The part bodies: rigid bodies on the objects below this one (inactive ones included),
    /// each after the part it hangs from.
    std::vector<Rigidbody*> parts() const;

    static void describe(Describe<RagdollGetUp>& d) {
        MH_FIELDS(d, hips, blend_time, pose_from);
        d.method("GoLimp", &RagdollGetUp::go_limp).method("GetUp", &RagdollGetUp::get_up);
    }

  protected:
    void awake() override;
    void update() override;
    void late_update() override;

  private:
    struct PartPose {
        Ref<GameObject> part;
        Vec3 rest_position{0.0f};
        Quat rest_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 lying_position{0.0f};
        Quat lying_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void go_limp() { set_ragdolled(true); }
    void get_up() { set_ragdolled(false); }
    /// The rest pose (local) of every object below this one, taken once.
    void record_rest();
    Rigidbody* hips_body() const;
    /// Stands the root where the hips lie and turns it the way the character gets up, leaving
    /// every part where it lies in the world.
    void stand_root_at_hips(const Rigidbody& hip, bool from_back);
    /// parts() into buffers kept from one call to the next (a knockdown or a get-up in play takes
    /// no heap); valid until the next call.
    const std::vector<Rigidbody*>& gather_parts() const;

    struct WorldPose {
        Transform* t;
        Vec3 position;
        Quat rotation;
    };
    mutable std::vector<Rigidbody*> parts_;
    mutable std::vector<const Transform*> walk_;
    std::vector<WorldPose> lying_;
    std::vector<PartPose> poses_;
    bool rest_recorded_ = false;
    bool ragdolled_ = false;
    bool blending_ = false;
    bool from_back_ = false;
    float blend_start_ = 0.0f;
};
