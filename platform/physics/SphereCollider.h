// A sphere collider: centre and radius in the object's local space.
#pragma once

#include "platform/physics/Collider.h"

class SphereCollider : public Behaviour<SphereCollider, Collider> {
  public:
    /// Radius in local space, metres (scaled by the largest axis of the world scale).
    float radius() const { return radius_; }
    void set_radius(float radius);

    static void describe(Describe<SphereCollider>& d) {
        d.field("radius", &SphereCollider::radius_, field_range::k_non_negative);
    }

  protected:
    std::unique_ptr<btCollisionShape> make_shape(Vec3 scale) const override;
    bool shape_params(std::array<float, 4>& params) const override;

  private:
    float radius_ = 0.5f;
};
