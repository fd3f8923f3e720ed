// What a collision-enter hook is told: the other collider and body, how fast they met, the contacts.
#pragma once

#include "platform/core/Math.h"

#include <vector>

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of contact, in world space.
struct ContactPoint {
    /// Contact position on the other collider's surface, metres.
    Vec3 point{0.0f};
    /// Unit normal pointing from the other collider towards this one.
    Vec3 normal{0.0f, 1.0f, 0.0f};
    /// Penetration (negative) or gap (positive), metres.
    float separation = 0.0f;
};

struct Collision {
    /// The collider that was hit (the other one). Valid for the duration of the hook.
    Collider* collider = nullptr;
    /// The body the other collider is attached to, or null for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// Velocity of this side minus the other side just before the step that made contact, m/s.
    Vec3 relative_velocity{0.0f};
    std::vector<ContactPoint> contacts;

    /// The other collider's object (the body's object when the collider hangs under a body).
    GameObject& game_object() const;
    Transform& transform() const;
};
