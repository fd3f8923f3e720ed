// The primitive shapes models are built from, their names in scene files and their flat-shaded
// triangle meshes (every triangle has its own vertices, so each face keeps one normal).
#pragma once

#include "platform/core/FieldTraits.h"
#include "platform/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

/// Unit shapes centred on the origin: box 1 x 1 x 1; cylinder diameter 1, height 1 (along y);
/// sphere diameter 1; capsule diameter 1, height 2; wedge a 1 x 1 x 1 ramp rising towards +z;
/// plane 1 x 1 in x/z facing +y.
enum class PrimitiveShape { Box, Cylinder, Sphere, Capsule, Wedge, Plane };
inline constexpr int k_primitive_count = 6;

/// Procedural surface patterns drawn by the mesh shader, measured in metres of the part.
enum class SurfacePattern { None, Windows, Road };

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

namespace primitive {
const char* name(PrimitiveShape s);
bool parse(std::string_view text, PrimitiveShape& out);
const char* name(SurfacePattern p);
bool parse(std::string_view text, SurfacePattern& out);
/// Triangle list (three vertices per triangle, outward normals, counter-clockwise from outside).
/// `coarse`: the simpler mesh drawn far away (round shapes with fewer sides, the same extent).
std::vector<MeshVertex> build(PrimitiveShape s, bool coarse = false);
/// Whether the shape has a coarse mesh of its own (the round ones).
bool has_coarse(PrimitiveShape s);
} // namespace primitive

// Scene files name shapes and patterns by word ("box", "windows") rather than by number.
MH_ENUM_NAMES(PrimitiveShape, {"box", PrimitiveShape::Box}, {"cylinder", PrimitiveShape::Cylinder},
              {"sphere", PrimitiveShape::Sphere}, {"capsule", PrimitiveShape::Capsule},
              {"wedge", PrimitiveShape::Wedge}, {"plane", PrimitiveShape::Plane});
MH_ENUM_NAMES(SurfacePattern, {"none", SurfacePattern::None}, {"windows", SurfacePattern::Windows},
              {"road", SurfacePattern::Road});
