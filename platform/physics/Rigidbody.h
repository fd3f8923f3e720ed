// A simulated body: mass, drag, gravity and kinematic flags, axis freezes, velocity and forces.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsEnums.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCompoundShape;
class btRigidBody;
class Collider;
class PhysicsWorld;

class Rigidbody : public Behaviour<Rigidbody> {
  public:
    Rigidbody();
    ~Rigidbody() override;

    /// Kilograms (> 0).
    float mass() const { return mass_; }
    void set_mass(float mass);
    /// Linear drag, 1/s: each step the velocity is divided by (1 + drag * step).
    float drag() const { return drag_; }
    void set_drag(float drag) { drag_ = drag < 0.0f ? 0.0f : drag; }
    /// Angular drag, 1/s, applied like drag to the angular velocity.
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float drag) { angular_drag_ = drag < 0.0f ? 0.0f : drag; }
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool on);
    /// A kinematic body is moved by its transform (and by nothing else) and pushes dynamic bodies.
    bool is_kinematic() const { return is_kinematic_; }
    void set_is_kinematic(bool on);
    /// Position and rotation freezes per world axis; read back exactly as written.
    RigidbodyConstraints constraints() const { return constraints_; }
    void set_constraints(RigidbodyConstraints c);
    /// Shorthand: freeze or free all three rotation axes, keeping the position freezes.
    bool freeze_rotation() const { return has_flag(constraints_, RigidbodyConstraints::FreezeRotation); }
    void set_freeze_rotation(bool on);

    /// World linear velocity, m/s.
    Vec3 velocity() const;
    void set_velocity(Vec3 v);
    /// World angular velocity, radians/s.
    Vec3 angular_velocity() const;
    void set_angular_velocity(Vec3 w);

    /// Adds a force in world space (newtons for Force; see ForceMode for the others).
    void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Adds a force given in the body's own axes.
    void add_relative_force(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Adds a torque about world axes (N·m for Force).
    void add_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Adds a torque about the body's own axes.
    void add_relative_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Adds a force at a world point (also turning the body).
    void add_force_at_position(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);

    /// The body's world position, metres (the simulated pose; the transform follows after each step).
    Vec3 position() const;
    void set_position(Vec3 p);
    Quat rotation() const;
    void set_rotation(Quat q);
    /// Moves the body to `p` (a kinematic body sweeps there in the next step, pushing what it meets).
    void move_position(Vec3 p);
    void move_rotation(Quat q);

    /// The Bullet body behind this component while it is in a world, else null (for kits that
    /// attach Bullet actions to a body, such as the raycast vehicle).
    btRigidBody* bullet_body() const { return in_world_ ? body_.get() : nullptr; }
    PhysicsWorld* physics_world() const { return world_; }

    bool is_sleeping() const;
    void wake_up();
    void sleep();

    static void describe(Describe<Rigidbody>& d) {
        d.field("mass", &Rigidbody::mass_, field_range::k_positive)
            .field("drag", &Rigidbody::drag_, field_range::k_non_negative)
            .field("angular_drag", &Rigidbody::angular_drag_, field_range::k_non_negative)
            .field("use_gravity", &Rigidbody::use_gravity_)
            .field("is_kinematic", &Rigidbody::is_kinematic_)
            .field("constraints", &Rigidbody::constraints_);
    }

  protected:
    void on_enable() override;
    void on_disable() override;
    void on_transform_parent_changed() override;

  private:
    friend class PhysicsWorld;
    void apply_flags();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angular_drag_ = 0.05f;
    bool use_gravity_ = true;
    bool is_kinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

    // Held while the body is not in a world (and carried into it when it joins).
    Vec3 velocity_{0.0f};
    Vec3 angular_velocity_{0.0f};
    // Continuous forces and accelerations, applied and cleared at the next step.
    Vec3 pending_force_{0.0f};
    Vec3 pending_torque_{0.0f};
    Vec3 pending_acceleration_{0.0f};
    Vec3 pending_angular_acceleration_{0.0f};

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> parts_; // compound child i is parts_[i]
    bool in_world_ = false;
    bool dirty_ = true;
    std::uint64_t synced_pose_ = ~0ull;
    int synced_layer_ = -1;
    int body_id_ = 0; // small number the pair filter uses to keep a body away from its own triggers
    int depth_ = 0;   // hierarchy depth, so that parents write their pose before children
    Vec3 pre_step_velocity_{0.0f};
    // Continuous collision against the static world: the centre of the body's shapes (body space)
    // and the radius of the sphere swept from it when a step would carry the body farther than
    // that radius; 0 for bodies that are never swept (kinematic, no colliders).
    Vec3 sweep_centre_{0.0f};
    float sweep_radius_ = 0.0f;
};
