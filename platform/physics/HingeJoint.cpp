#include "platform/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

std::unique_ptr<btTypedConstraint> HingeJoint::make_constraint(btRigidBody& a, btRigidBody* b,
                                                               const btTransform& frame_a,
                                                               const btTransform& frame_b) const {
    // Bullet turns a hinge about the frame's z axis; ours is the frame's x (the joint axis).
    const btTransform x_to_z(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    auto c = std::make_unique<btHingeConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(),
                                                 frame_a * x_to_z, frame_b * x_to_z);
    if (use_limits) c->setLimit(min_angle * math::k_deg_to_rad, max_angle * math::k_deg_to_rad);
    return c;
}
