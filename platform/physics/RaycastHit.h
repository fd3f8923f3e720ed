// The result of a ray or sphere cast: where it hit, the surface normal, how far, and what.
#pragma once

#include "platform/core/Math.h"

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    /// Impact point in world space, metres (for a sphere cast: the contact point on the surface).
    Vec3 point{0.0f};
    /// Unit surface normal at the impact point.
    Vec3 normal{0.0f, 1.0f, 0.0f};
    /// Distance along the cast direction from the origin to the impact, metres.
    float distance = 0.0f;
    /// The collider hit; valid until the collider is disabled or destroyed.
    Collider* collider = nullptr;
    /// The body the hit collider is attached to, or null.
    Rigidbody* rigidbody = nullptr;

    /// The hit collider's transform (null when nothing was hit).
    Transform* transform() const;
};
