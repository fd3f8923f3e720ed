// A hinge: the bodies turn against each other about one axis only, optionally within limits.
#pragma once

#include "platform/physics/Joint.h"

class HingeJoint : public Behaviour<HingeJoint, Joint> {
  public:
    bool use_limits = false;
    /// Limits of the hinge angle, degrees.
    float min_angle = -90.0f;
    float max_angle = 90.0f;

    static void describe(Describe<HingeJoint>& d) {
        d.field("use_limits", &HingeJoint::use_limits)
            .field("min_angle", &HingeJoint::min_angle, field_range::between(-360, 360))
            .field("max_angle", &HingeJoint::max_angle, field_range::between(-360, 360));
    }

  protected:
    std::unique_ptr<btTypedConstraint> make_constraint(btRigidBody& a, btRigidBody* b,
                                                       const btTransform& frame_a,
                                                       const btTransform& frame_b) const override;
};
