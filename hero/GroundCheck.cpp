/*
 * Casts for ground, then writes the outcome into the caller's fields and animator, keeping no
 * state itself.
 */
#include "hero/GroundCheck.h"

#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"

bool GroundCheck::ray(Vec3 feet, float distance, LayerMask layers, Vec3& normal) {
    RaycastHit hit;
    // Reach below the feet is distance minus the lift: 0.01 m stops 0.09 m above them.
    if (!Physics::raycast(feet + math::k_up * k_ray_lift, -math::k_up, hit, distance, layers,
                          QueryTriggerInteraction::Ignore))
        return false;
    // Written only on a hit, so a miss leaves the caller's preset normal.
    normal = hit.normal;
    return true;
}

void GroundCheck::record(bool grounded, Vec3 normal, bool& is_grounded, Vec3& ground_normal,
                         Animator& animator) {
    ground_normal = normal;
    is_grounded = grounded;
    animator.set_apply_root_motion(grounded);
}
