// Conversions between the engine's GLM types and Bullet's, for the physics sources only.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Transform.h"

#include <LinearMath/btTransform.h>

namespace physics_detail {
inline btVector3 bt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 glm_of(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion bt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat glm_of(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
/// The transform's world pose without scale.
inline btTransform pose_of(const Transform& t) {
    return btTransform(bt(t.rotation()), bt(t.position()));
}
inline Vec3 abs_scale(const Transform& t) {
    Vec3 s = t.lossy_scale();
    return Vec3(std::abs(s.x), std::abs(s.y), std::abs(s.z));
}
} // namespace physics_detail
