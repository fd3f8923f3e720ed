// Base of the joints that tie this object's rigid body to another body (or to the world).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

#include <memory>

class btRigidBody;
class btTransform;
class btTypedConstraint;
class PhysicsWorld;
class Rigidbody;

class Joint : public Behaviour<Joint> {
  public:
    ~Joint() override;

    /// The other body; empty ties this body to a fixed point in the world.
    Ref<Rigidbody> connected_body;
    /// Pivot in this object's local space, metres.
    Vec3 anchor{0.0f};
    /// Main axis in this object's local space (the twist axis, or the hinge axis).
    Vec3 axis{1.0f, 0.0f, 0.0f};
    /// Whether the two joined bodies still collide with each other.
    bool enable_collision = false;

    /// Call after changing the fields while running, so the joint is rebuilt.
    void refresh();

    static void describe(Describe<Joint>& d) { MH_FIELDS(d, connected_body, anchor, axis, enable_collision); }

  protected:
    Joint();
    void on_enable() override;
    void on_disable() override;
    /// A Bullet constraint between `a` (this body) and `b` (null: the world), given the joint frame
    /// (pivot and axes) in the local space of each body, with the frame's x along `axis`.
    virtual std::unique_ptr<btTypedConstraint> make_constraint(btRigidBody& a, btRigidBody* b,
                                                               const btTransform& frame_a,
                                                               const btTransform& frame_b) const = 0;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
    btRigidBody* built_a_ = nullptr;
    btRigidBody* built_b_ = nullptr;
    bool dirty_ = true;
};
