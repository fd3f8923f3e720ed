/*
 * Probes with physics queries in order: a ray forward finds the blocking face, a ray down just
 * past it finds the top, and spheres test the space above. Each result places the next query. The
 * body is moved only after every test has passed, so a refused step leaves it untouched.
 */
#include "hero/StepUp.h"

#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

float StepUp::climb(Rigidbody& body, const CapsuleCollider& capsule, Vec3 velocity, float dt,
                    std::uint32_t mask, float max_step) {
    const Vec3 flat(velocity.x, 0.0f, velocity.z);
    const float speed = glm::length(flat);
    // The speed floor also keeps the division below away from zero.
    if (max_step <= 0.0f || speed < 0.2f || dt <= 0.0f) return 0.0f;
    const Vec3 dir = flat / speed;
    const Transform& t = body.transform();
    const float scale = std::max(t.lossy_scale().x, t.lossy_scale().z);
    const float radius = capsule.radius() * scale;
    const Vec3 feet = body.position();
    // Blocked ahead at knee height? (Below the step, above what the feet glide over.)
    const float reach = radius + speed * dt + 0.15f;
    RaycastHit wall;
    // A max_step of 0.4 casts at 0.2 m, one of 1.0 at 0.3 m.
    const Vec3 knee = feet + Vec3(0.0f, std::min(0.3f, max_step * 0.5f), 0.0f);
    if (!Physics::raycast(knee, dir, wall, reach, mask, QueryTriggerInteraction::Ignore) || wall.rigidbody)
        return 0.0f;
    // The top of what blocks, found from above, a little beyond its face.
    const Vec3 above = feet + dir * (wall.distance + 0.25f) + Vec3(0.0f, max_step + 0.05f, 0.0f);
    RaycastHit top;
    if (!Physics::raycast(above, -math::k_up, top, max_step + 0.05f, mask, QueryTriggerInteraction::Ignore) ||
        top.rigidbody || top.normal.y < 0.7f)
        return 0.0f;
    const float rise = top.point.y - feet.y;
    // The downward ray starts 0.05 m above the limit, so with max_step 0.5 it can hit a top at
    // 0.53, refused here.
    if (rise < 0.05f || rise > max_step) return 0.0f;
    // Room for the whole capsule at the new height, a little forward.
    const float height = capsule.height() * t.lossy_scale().y;
    const Vec3 base = feet + dir * 0.2f + Vec3(0.0f, rise + 0.02f, 0.0f);
    const Vec3 low = base + Vec3(0.0f, radius + 0.02f, 0.0f);
    // The max keeps this sphere from dropping below the low one when the capsule is short.
    const Vec3 high = base + Vec3(0.0f, std::max(height - radius, radius + 0.02f), 0.0f);
    for (const Vec3 p : {low, (low + high) * 0.5f, high}) {
        std::vector<Collider*> hits =
            Physics::overlap_sphere(p, radius * 0.95f, mask, QueryTriggerInteraction::Ignore);
        for (const Collider* c : hits) {
            if (!c->attached_rigidbody()) return 0.0f;
        }
    }
    // Only the height changes: a 0.30 m top puts the feet at 0.32 and returns 0.30.
    body.set_position(feet + Vec3(0.0f, rise + 0.02f, 0.0f));
    return rise;
}
