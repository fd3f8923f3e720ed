// How a navmesh is built: the agent size it is made for and the voxel resolution.
#pragma once

#include "platform/core/FieldRange.h"

struct NavMeshSettings {
    /// Radius of the agents the mesh keeps walls away from, metres.
    float agent_radius = 0.5f;
    /// Clearance an agent needs above the surface, metres.
    float agent_height = 2.0f;
    /// Highest step an agent walks up, metres.
    float agent_max_climb = 0.4f;
    /// Steepest walkable slope, degrees.
    float agent_max_slope = 45.0f;
    /// Horizontal voxel size, metres (smaller: finer and slower to build).
    float cell_size = 0.3f;
    /// Vertical voxel size, metres.
    float cell_height = 0.2f;
    /// Smallest island kept, in cells (square root of the area).
    int min_region_size = 8;

    /// Scene data: {"agent_radius": 0.5, ...} (every field optional).
    template <class Fields> static void describe(Fields& f) {
        f.field("agent_radius", &NavMeshSettings::agent_radius, field_range::k_non_negative)
            .field("agent_height", &NavMeshSettings::agent_height, field_range::k_positive)
            .field("agent_max_climb", &NavMeshSettings::agent_max_climb, field_range::k_non_negative)
            .field("agent_max_slope", &NavMeshSettings::agent_max_slope, field_range::between(0, 90))
            .field("cell_size", &NavMeshSettings::cell_size, field_range::k_positive)
            .field("cell_height", &NavMeshSettings::cell_height, field_range::k_positive)
            .field("min_region_size", &NavMeshSettings::min_region_size, field_range::k_non_negative);
    }
};
