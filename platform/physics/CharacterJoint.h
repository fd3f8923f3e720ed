// A ball-and-socket joint with a swing cone and a twist range, for ragdoll limbs.
#pragma once

#include "platform/physics/Joint.h"

class CharacterJoint : public Behaviour<CharacterJoint, Joint> {
  public:
    /// Second axis of the joint frame, local space (swing 1 turns about it).
    Vec3 swing_axis{0.0f, 1.0f, 0.0f};
    /// Twist about `axis`, degrees; Bullet's twist range is symmetric, so the larger magnitude is used.
    float low_twist_limit = -20.0f;
    float high_twist_limit = 70.0f;
    /// Half angles of the swing cone, degrees.
    float swing1_limit = 40.0f;
    float swing2_limit = 40.0f;

    static void describe(Describe<CharacterJoint>& d) {
        d.field("swing_axis", &CharacterJoint::swing_axis, field_range::between(-1000, 1000))
            .field("low_twist_limit", &CharacterJoint::low_twist_limit, field_range::between(-180, 180))
            .field("high_twist_limit", &CharacterJoint::high_twist_limit, field_range::between(-180, 180))
            .field("swing1_limit", &CharacterJoint::swing1_limit, field_range::between(0, 180))
            .field("swing2_limit", &CharacterJoint::swing2_limit, field_range::between(0, 180));
    }

  protected:
    std::unique_ptr<btTypedConstraint> make_constraint(btRigidBody& a, btRigidBody* b,
                                                       const btTransform& frame_a,
                                                       const btTransform& frame_b) const override;
};
