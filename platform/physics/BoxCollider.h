// A box collider: centre and size in the object's local space.
#pragma once

#include "platform/physics/Collider.h"

class BoxCollider : public Behaviour<BoxCollider, Collider> {
  public:
    /// Full edge lengths in local space, metres.
    Vec3 size() const { return size_; }
    void set_size(Vec3 size);

    static void describe(Describe<BoxCollider>& d) {
        d.field("size", &BoxCollider::size_, field_range::k_non_negative);
    }

  protected:
    std::unique_ptr<btCollisionShape> make_shape(Vec3 scale) const override;
    bool shape_params(std::array<float, 4>& params) const override;

  private:
    Vec3 size_{1.0f};
};
