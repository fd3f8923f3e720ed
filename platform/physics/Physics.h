// The physics queries game code calls without a world at hand: they go to the active scene's world.
#pragma once

#include "platform/physics/PhysicsWorld.h"

#include <vector>

class Scene;

class Physics {
  public:
    /// The active scene's physics world (created on first use). Requires an active scene.
    static PhysicsWorld& world();
    static PhysicsWorld& world(Scene& scene);

    /// Closest hit along the ray; see PhysicsWorld::raycast.
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance = 1e30f,
                        std::uint32_t layer_mask = k_all_layers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return world().raycast(origin, direction, hit, max_distance, layer_mask, triggers);
    }
    /// Whether anything is hit along the ray.
    static bool raycast(Vec3 origin, Vec3 direction, float max_distance = 1e30f,
                        std::uint32_t layer_mask = k_all_layers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        return world().raycast(origin, direction, hit, max_distance, layer_mask, triggers);
    }
    static std::vector<RaycastHit>
    raycast_all(Vec3 origin, Vec3 direction, float max_distance = 1e30f,
                std::uint32_t layer_mask = k_all_layers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return world().raycast_all(origin, direction, max_distance, layer_mask, triggers);
    }
    static bool sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                            float max_distance = 1e30f, std::uint32_t layer_mask = k_all_layers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return world().sphere_cast(origin, radius, direction, hit, max_distance, layer_mask, triggers);
    }
    /// Colliders overlapping the sphere, in creation order.
    static std::vector<Collider*>
    overlap_sphere(Vec3 center, float radius, std::uint32_t layer_mask = k_all_layers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return world().overlap_sphere(center, radius, layer_mask, triggers);
    }
    /// The same into a reused list; returns the count.
    static std::size_t overlap_sphere(Vec3 center, float radius, std::vector<Collider*>& out,
                                      std::uint32_t layer_mask = k_all_layers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return world().overlap_sphere(center, radius, out, layer_mask, triggers);
    }
    /// Gravity of the active scene's world, m/s².
    static Vec3 gravity() { return world().gravity(); }
};
