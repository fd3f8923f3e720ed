#include "platform/physics/CharacterJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

std::unique_ptr<btTypedConstraint> CharacterJoint::make_constraint(btRigidBody& a, btRigidBody* b,
                                                                   const btTransform& frame_a,
                                                                   const btTransform& frame_b) const {
    // Without a second body the joint holds on to the world (frame_b is then in world space).
    auto c = std::make_unique<btConeTwistConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(), frame_a,
                                                     frame_b);
    const float twist = std::max(std::abs(low_twist_limit), std::abs(high_twist_limit));
    c->setLimit(std::abs(swing1_limit) * math::k_deg_to_rad, std::abs(swing2_limit) * math::k_deg_to_rad,
                twist * math::k_deg_to_rad);
    return c;
}
