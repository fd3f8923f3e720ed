/*
 * Turns the edge lengths into a Bullet box, and into the numbers that let an earlier box be
 * reused.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/PhysicsConvert.h"

#include <btBulletCollisionCommon.h>

void BoxCollider::set_size(Vec3 size) {
    if (size == size_) return; // unchanged: no rebuild
    size_ = size;
    mark_shape_dirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::make_shape(Vec3 scale) const {
    // Bullet takes half extents: an edge of 2 at scale 3 becomes 3, and a zero edge becomes 0.005.
    const Vec3 half = glm::max(glm::abs(size_) * scale * 0.5f, Vec3(0.005f));
    return std::make_unique<btBoxShape>(physics_detail::bt(half));
}

bool BoxCollider::shape_params(std::array<float, 4>& params) const {
    params = {size_.x, size_.y, size_.z, 0.0f};
    return true;
}
