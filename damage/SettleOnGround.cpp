#include "damage/SettleOnGround.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace {
constexpr float k_lift = 0.5f;     // metres above the origin the look down starts
constexpr float k_reach = 2000.0f; // metres below that it looks
constexpr int k_looks = 8;         // things looked past before it gives up and stays
} // namespace

void SettleOnGround::Settle() {
    const Vec3 at = transform().position();
    Vec3 from = at + Vec3(0.0f, k_lift, 0.0f);
    RaycastHit hit;
    // Only what stays put carries it: its own collider, and anything with a body (the car that
    // died, its parts, the hand that held it, a tank), are looked past, from just under them.
    for (int look = 0; look < k_looks; ++look) {
        if (!Physics::raycast(from, Vec3(0.0f, -1.0f, 0.0f), hit, k_reach, GroundLayer.bits,
                              QueryTriggerInteraction::Ignore))
            return;
        const bool passes =
            hit.collider && (hit.rigidbody || hit.collider->transform().is_child_of(transform()));
        if (!passes) {
            // Only down. Dying half inside a pile, it goes on down to the street: static boxes may overlap.
            if (hit.point.y < at.y) transform().set_position(Vec3(at.x, hit.point.y, at.z));
            return;
        }
        from = hit.point - Vec3(0.0f, 0.01f, 0.0f);
    }
}
