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
        MH_FIELDS(d, swing_axis, low_twist_limit, high_twist_limit, swing1_limit, swing2_limit);
    }

  protected:
    std::unique_ptr<btTypedConstraint> make_constraint(btRigidBody& a, btRigidBody* b,
                                                       const btTransform& frame_a,
                                                       const btTransform& frame_b) const override;
};
