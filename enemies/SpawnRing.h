// The spawn-point rule the enemy spawners share: candidate points are tried in list order, and the
// first whose distance to the target lies strictly between the ring's inner and outer radius wins.
// A point exactly on either radius does not qualify; unset entries are skipped.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

#include <vector>

struct SpawnRing {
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
