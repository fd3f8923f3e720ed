// A two-bone reach (shoulder-elbow-hand, hip-knee-foot) for the renderer's IK goals.
#pragma once

#include "platform/core/Math.h"

/// World-space turns that bring a chain's end onto (or as close as it can to) a target.
struct TwoBoneIkResult {
    Quat upper{1.0f, 0.0f, 0.0f, 0.0f}; ///< applied to the upper joint: new = upper * old (world)
    Quat lower{1.0f, 0.0f, 0.0f, 0.0f}; ///< applied to the middle joint after the upper turn
    bool reached = false;               ///< false when the target is beyond the chain's reach
};

/// Solves the chain root -> mid -> end (world positions) towards `target`. `pole` is a world
/// point the middle joint bends towards (an elbow behind, a knee in front). The bone lengths are
/// kept; an out-of-reach target straightens the chain towards it.
TwoBoneIkResult solve_two_bone_ik(Vec3 root, Vec3 mid, Vec3 end, Vec3 target, Vec3 pole);
