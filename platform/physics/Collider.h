// Base of every collider: trigger flag, centre offset, and its link to the nearest body above it.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>

class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour<Collider> {
  public:
    ~Collider() override;

    /// A trigger reports overlaps (trigger enter/stay/exit) and never pushes anything.
    bool is_trigger() const { return is_trigger_; }
    void set_is_trigger(bool trigger);
    /// Centre of the shape in the collider object's local space, metres.
    Vec3 center() const { return center_; }
    void set_center(Vec3 center);

    /// The nearest active rigid body up the hierarchy (this object first), or null when static.
    Rigidbody* attached_rigidbody() const;
    /// Creation-order number: queries and events list colliders in this order.
    std::uint64_t serial() const { return serial_; }

    static void describe(Describe<Collider>& d) {
        d.field("is_trigger", &Collider::is_trigger_).field("center", &Collider::center_);
    }

  protected:
    Collider();
    void on_enable() override;
    void on_disable() override;
    void on_transform_parent_changed() override;
    /// The shape's size changed: rebuild it before the next step or query.
    void mark_shape_dirty();
    /// A new Bullet shape in the collider's local frame, centred at the origin, with the world
    /// scale `scale` applied to its dimensions.
    virtual std::unique_ptr<btCollisionShape> make_shape(Vec3 scale) const = 0;
    /// The few numbers make_shape builds from (world scale aside), so that a shape made earlier
    /// from the same numbers can be used again; false for shapes no few numbers describe (meshes),
    /// which are made anew each time.
    virtual bool shape_params(std::array<float, 4>& params) const {
        (void)params;
        return false;
    }

    bool is_trigger_ = false;
    Vec3 center_{0.0f};

  private:
    friend class PhysicsWorld;

    std::uint64_t serial_;
    PhysicsWorld* world_ = nullptr; // set while registered
    Rigidbody* attached_ = nullptr; // the body whose compound holds this shape (or that owns this trigger)
    bool dirty_ = true;
    /// What a shape was made from: its parameters and the world scale.
    struct ShapeKey {
        std::array<float, 4> params{};
        Vec3 scale{0.0f};
        bool valid = false; // false: not reusable
        bool matches(const ShapeKey& o) const {
            return valid && o.valid && params == o.params && scale == o.scale;
        }
    };
    std::unique_ptr<btCollisionShape> shape_;
    ShapeKey shape_key_;
    // The shape before the last change, kept to swap back to (a crouch and a stand, say).
    std::unique_ptr<btCollisionShape> spare_shape_;
    ShapeKey spare_key_;
    // A collider without a body, or a trigger, is its own Bullet object.
    std::unique_ptr<btCompoundShape> own_compound_;
    std::unique_ptr<btRigidBody> own_object_;
    bool own_in_world_ = false;
    std::uint64_t synced_pose_ = ~0ull;
    int synced_layer_ = -1;
    Vec3 built_scale_{1.0f}; // the world scale the shape was made for
};
