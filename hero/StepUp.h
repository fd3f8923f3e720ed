// Steps a walking character up onto a low obstacle (a kerb, a fountain's rim, a low wall) instead
// of letting its capsule stop dead against it: when the way ahead is blocked only up to the step
// height and there is room above, the body is lifted onto the top.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>

class CapsuleCollider;
class Rigidbody;

class StepUp {
  public:
    /// Lifts `body` (with its upright `capsule`) onto what stands in front of it along the
    /// horizontal part of `velocity` (m/s) within the next `dt` seconds, when that top is between
    /// a few centimetres and `max_step` metres above the feet, flat enough to stand on, and the
    /// capsule fits there. Only fixed colliders on `mask` count (not cars or people). Returns the
    /// height climbed, metres (0: no step).
    static float climb(Rigidbody& body, const CapsuleCollider& capsule, Vec3 velocity, float dt,
                       std::uint32_t mask, float max_step);
};
