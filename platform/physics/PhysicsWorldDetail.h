// Values shared by the physics world's source files: how Bullet objects point back at our components.
#pragma once

#include <cstdint>
#include <memory>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;

namespace physics_detail {
// btCollisionObject user data: the kind of owner and the pair-filter flags.
constexpr int k_owner_body = 1;
constexpr int k_owner_collider = 2;
constexpr int k_flag_dynamic = 1;  // a non-kinematic body
constexpr int k_flag_has_body = 2; // a body, or a trigger hanging under one
constexpr int k_flag_trigger = 4;

// A contact counts as touching from this gap down, metres (Bullet keeps points a little apart).
constexpr float k_touch_gap = 0.005f;
// Rays and sweeps longer than this are clipped, metres.
constexpr float k_max_query_distance = 1.0e5f;
// A fast body's swept sphere, as a share of the smallest half size of its shapes' bounds.
constexpr float k_sweep_radius_share = 0.9f;
// Sweeps per fast body and step: a second one catches the surface the first one slid it onto.
constexpr int k_max_body_sweeps = 2;

/// A Bullet world that calls `hook(user, step, false)` once the solver has set this step's
/// velocities, just before it moves the bodies by them, and `hook(user, step, true)` after.
std::unique_ptr<btDiscreteDynamicsWorld> make_swept_world(btCollisionDispatcher& dispatcher,
                                                          btBroadphaseInterface& broadphase,
                                                          btConstraintSolver& solver,
                                                          btCollisionConfiguration& config,
                                                          void (*hook)(void*, float, bool), void* user);

inline std::uint32_t layer_bit(int layer) {
    return 1u << static_cast<unsigned>(layer & 31);
}
} // namespace physics_detail
