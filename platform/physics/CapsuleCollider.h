// A capsule collider: centre, radius, total height and axis; all changeable while running (crouching).
#pragma once

#include "platform/physics/Collider.h"

class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
  public:
    /// Radius of the two half spheres, metres.
    float radius() const { return radius_; }
    void set_radius(float radius);
    /// Total height from tip to tip along the axis, metres (at least twice the radius).
    float height() const { return height_; }
    void set_height(float height);
    /// Axis of the capsule in local space: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void set_direction(int axis);

    static void describe(Describe<CapsuleCollider>& d) {
        d.field("radius", &CapsuleCollider::radius_, field_range::k_non_negative)
            .field("height", &CapsuleCollider::height_, field_range::k_non_negative)
            .field("direction", &CapsuleCollider::direction_);
    }

  protected:
    std::unique_ptr<btCollisionShape> make_shape(Vec3 scale) const override;
    bool shape_params(std::array<float, 4>& params) const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};
