/*
 * Builds a Bullet sphere from a local radius and marks the shape dirty only when that radius
 * changes.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

void SphereCollider::set_radius(float radius) {
    if (radius == radius_) return; // unchanged: no rebuild
    radius_ = radius;
    mark_shape_dirty();
}

std::unique_ptr<btCollisionShape> SphereCollider::make_shape(Vec3 scale) const {
    const float s = std::max({scale.x, scale.y, scale.z});
    // The floor keeps tiny spheres usable: radius 0.001 at scale 2 gives 0.005, not 0.002.
    return std::make_unique<btSphereShape>(std::max(std::abs(radius_) * s, 0.005f));
}

bool SphereCollider::shape_params(std::array<float, 4>& params) const {
    params = {radius_, 0.0f, 0.0f, 0.0f};
    return true;
}
