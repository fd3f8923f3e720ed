// The small enumerations of the physics API: force modes, body constraints, trigger handling in queries.
#pragma once

#include <cstdint>

/// How add_force / add_torque change a body's motion.
enum class ForceMode {
    /// Continuous force in newtons (torque in N·m): dv = F * step / mass over the next physics step.
    Force = 0,
    /// Continuous acceleration in m/s² (rad/s²): dv = a * step over the next step, mass ignored.
    Acceleration = 1,
    /// Instant impulse in N·s: dv = J / mass at once.
    Impulse = 2,
    /// Instant velocity change in m/s (rad/s), mass ignored.
    VelocityChange = 3,
};

/// Freezes per world axis, as bits; combine with |. Scene data stores the integer.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool has_flag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) ==
           static_cast<std::uint32_t>(flag);
}

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    /// The world's default (PhysicsWorld::queries_hit_triggers, true unless changed).
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};

/// Every layer (the default layer mask of queries).
inline constexpr std::uint32_t k_all_layers = 0xffffffffu;
