// The result of a navmesh point query: the nearest point on the walkable surface.
#pragma once

#include "platform/core/Math.h"

struct NavMeshHit {
    /// The point on the navmesh, metres.
    Vec3 position{0.0f};
    /// Distance from the query point, metres.
    float distance = 0.0f;
    bool hit = false;
};
