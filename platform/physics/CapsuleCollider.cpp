#include "platform/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

// Setters that change nothing do nothing: a rebuilt shape costs a body rebuild and allocations.
void CapsuleCollider::set_radius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    mark_shape_dirty();
}

void CapsuleCollider::set_height(float height) {
    if (height == height_) return;
    height_ = height;
    mark_shape_dirty();
}

void CapsuleCollider::set_direction(int axis) {
    axis = std::clamp(axis, 0, 2);
    if (axis == direction_) return;
    direction_ = axis;
    mark_shape_dirty();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::make_shape(Vec3 scale) const {
    const int axis = std::clamp(direction_, 0, 2);
    const float along = scale[axis];
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = std::max(std::abs(radius_) * across, 0.005f);
    // Bullet measures the straight middle part only; a height below two radii is a sphere.
    const float middle = std::max(std::abs(height_) * along - 2.0f * r, 0.0f);
    switch (axis) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(r, middle);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(r, middle);
    default:
        return std::make_unique<btCapsuleShape>(r, middle);
    }
}

bool CapsuleCollider::shape_params(std::array<float, 4>& params) const {
    params = {radius_, height_, static_cast<float>(direction_), 0.0f};
    return true;
}
