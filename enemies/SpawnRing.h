// The spawn-point rule the enemy spawners share: candidate points are tried in list order, and the
// first whose distance to the target lies strictly between the ring's inner and outer radius wins.
// A point exactly on either radius does not qualify; unset entries are skipped.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

struct SpawnRing {
    /// Most spawn points a spawner may list (each is tried in turn on every spawn).
    static constexpr std::size_t k_max_spawn_points = 1024;
    /// Largest ring radius, metres: beyond the biggest city a level can hold.
    static constexpr double k_max_distance = 10000.0;

    /// Load check of a spawner's ring: a ring whose outer radius is not beyond its inner one lets
    /// no point qualify, and the spawner would never spawn.
    template <class Spawner> static void check_ring(const Spawner& s, const LoadContext& ctx) {
        if (s.SpawnPoints.empty() || s.MaxDist > s.MinDist) return; // no points: nothing to try

        LoadContext at = ctx;
        at.field = s.type_name() + ".MaxDist";
        at.problem("must be greater than MinDist (" + std::to_string(s.MaxDist) +
                   " <= " + std::to_string(s.MinDist) + ")");
    }

    float MinDist = 0.0f;
    float MaxDist = 0.0f;

    bool contains(float distance) const { return distance > MinDist && distance < MaxDist; }

    /// The first point of `points` inside the ring around `target`, or nullptr when none is.
    GameObject* first_point(const std::vector<Ref<GameObject>>& points, const Vec3& target) const {
        for (const Ref<GameObject>& point : points) {
            GameObject* p = point.try_get();
            if (!p) continue; // an unset entry cannot qualify
            if (contains(glm::distance(p->transform().position(), target))) return p;
        }
        return nullptr;
    }
};
