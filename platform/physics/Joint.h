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

    static void describe(Describe<Joint>& d) {
        MH_FIELDS(d, connected_body, anchor, axis, enable_collision);
        d.field("anchor", &Joint::anchor, field_range::between(-1000, 1000))
            .field("axis", &Joint::axis, field_range::between(-1000, 1000))
            .check(&Joint::check_bodies);
    }
    /// Load check: a joint ties two different bodies about an axis that has a direction.
    static void check_bodies(const Joint& j, const LoadContext& ctx) {
        LoadContext at = ctx;
        const Rigidbody* other = j.connected_body.try_get();
        if (other && other == j.get_component<Rigidbody>()) {
            at.field = j.type_name() + ".connected_body";
            at.problem("expected another body than the joint's own");
        }
        if (j.axis == Vec3(0.0f)) {
            at.field = j.type_name() + ".axis";
            at.problem("expected an axis with a direction, got [0, 0, 0]");
        }
    }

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
