// The ground check of the hero's forms (the monster on foot and the dragon): a ray from just above
// the feet straight down on the ground layers. On ground a form steers along the surface's normal
// and moves by its animation's root motion; in the air it has level ground and no root motion.
#pragma once

#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"

class Animator;

struct GroundCheck {
    /// The ground ray starts this far above the feet (metres).
    static constexpr float k_ray_lift = 0.1f;

    /// Casts the ray `distance` metres down from k_ray_lift above `feet`, triggers ignored; on a
    /// hit, true with the surface's normal in `normal`.
    static bool ray(Vec3 feet, float distance, LayerMask layers, Vec3& normal);
    /// Records the outcome on a form: grounded or not, the normal it steers along (give level
    /// ground for an edge or the air) and root motion only on ground.
    static void record(bool grounded, Vec3 normal, bool& is_grounded, Vec3& ground_normal,
                       Animator& animator);
};
