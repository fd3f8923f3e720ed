/*
 * Builds the unit meshes as plain triangle lists and maps shape and pattern names to and from
 * text. build picks the side counts and hands one output vector to the builder for the shape,
 * which appends through quad and tri. The normal comes from the corner order, so the winding a
 * builder chooses decides both facing and lighting.
 */
#include "platform/render/Primitive.h"

#include <cmath>

namespace {
constexpr float k_pi = 3.14159265358979f;

// The normal is the cross product of the two edges from a: (0,0,0), (1,0,0), (0,1,0) gives
// (0,0,1), the side from which the corners run counter-clockwise.
void tri(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = math::safe_normalize(glm::cross(b - a, c - a));
    out.push_back({a, n});
    out.push_back({b, n});
    out.push_back({c, n});
}
// The corners must follow the outline in order and lie in one plane; the split runs from a to c
// and both halves keep the winding.
void quad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    tri(out, a, b, c);
    tri(out, a, c, d);
}

void build_box(std::vector<MeshVertex>& out) {
    const float h = 0.5f;
    // Indices 0 to 3 go round the -z face; adding 4 gives the matching corner at +z.
    const Vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                       {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    quad(out, p[1], p[0], p[3], p[2]); // -z
    quad(out, p[4], p[5], p[6], p[7]); // +z
    quad(out, p[0], p[4], p[7], p[3]); // -x
    quad(out, p[5], p[1], p[2], p[6]); // +x
    quad(out, p[3], p[7], p[6], p[2]); // +y
    quad(out, p[0], p[1], p[5], p[4]); // -y
}

void build_wedge(std::vector<MeshVertex>& out) {
    const float h = 0.5f;
    // Low edge at -z on the ground, high edge at +z.
    const Vec3 a{-h, -h, -h}, b{h, -h, -h}, c{h, -h, h}, d{-h, -h, h}, e{-h, h, h}, f{h, h, h};
    quad(out, a, b, c, d); // bottom
    quad(out, d, c, f, e); // back wall +z
    quad(out, a, e, f, b); // slope
    tri(out, a, d, e);     // -x side
    tri(out, b, f, c);     // +x side
}

// Angle 0 points to +z and a quarter turn to +x, so growing angles run counter-clockwise seen from
// above.
Vec3 ring(float angle, float radius, float y) {
    return {radius * std::sin(angle), y, radius * std::cos(angle)};
}

void build_cylinder(std::vector<MeshVertex>& out, int segments) {
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * k_pi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * k_pi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 b0 = ring(a0, r, -h), b1 = ring(a1, r, -h), t0 = ring(a0, r, h), t1 = ring(a1, r, h);
        quad(out, b0, b1, t1, t0);
        tri(out, Vec3(0, h, 0), t0, t1);
        tri(out, Vec3(0, -h, 0), b1, b0);
    }
}

// A latitude/longitude sphere of radius r, its two halves pushed apart by `stretch` along y (the
// capsule's straight middle band joins them).
void build_round(std::vector<MeshVertex>& out, int segments, int rings, float r, float stretch) {
    auto point = [&](int ring_i, int seg_i, float shift) {
        // Latitude runs from -90 to +90 degrees: with 8 rings, ring 2 gives pi * (0.25 - 0.5),
        // which is -45 degrees.
        const float lat = k_pi * (static_cast<float>(ring_i) / static_cast<float>(rings) - 0.5f);
        const float lon = 2.0f * k_pi * static_cast<float>(seg_i) / static_cast<float>(segments);
        return ring(lon, r * std::cos(lat), r * std::sin(lat) + shift);
    };
    for (int j = 0; j < rings; ++j) {
        // With 8 rings, 0 to 3 shift down and 4 to 7 up. The ring count must be even, so that the
        // split falls on the equator where the straight band joins.
        const float shift = j * 2 < rings ? -stretch : stretch;
        for (int i = 0; i < segments; ++i) {
            const Vec3 a = point(j, i, shift), b = point(j, i + 1, shift), c = point(j + 1, i + 1, shift),
                       d = point(j + 1, i, shift);
            // At the bottom pole a and b coincide, at the top c and d. One half of the quad would
            // have no area there, so only the other is emitted.
            if (j == 0) {
                tri(out, a, c, d);
            } else if (j == rings - 1) {
                tri(out, a, b, c);
            } else {
                quad(out, a, b, c, d);
            }
        }
    }
    if (stretch > 0.0f) {
        for (int i = 0; i < segments; ++i) {
            const float lon0 = 2.0f * k_pi * static_cast<float>(i) / static_cast<float>(segments);
            const float lon1 = 2.0f * k_pi * static_cast<float>(i + 1) / static_cast<float>(segments);
            quad(out, ring(lon0, r, -stretch), ring(lon1, r, -stretch), ring(lon1, r, stretch),
                 ring(lon0, r, stretch));
        }
    }
}

void build_plane(std::vector<MeshVertex>& out) {
    const float h = 0.5f;
    quad(out, Vec3(-h, 0, -h), Vec3(-h, 0, h), Vec3(h, 0, h), Vec3(h, 0, -h));
}
} // namespace

namespace primitive {
// One table of names: the scene-data names declared with the enums.
const char* name(PrimitiveShape s) {
    return enum_name(s).data();
}
const char* name(SurfacePattern p) {
    return enum_name(p).data();
}

bool parse(std::string_view text, PrimitiveShape& out) {
    return parse_enum(text, out);
}

bool parse(std::string_view text, SurfacePattern& out) {
    return parse_enum(text, out);
}

bool has_coarse(PrimitiveShape s) {
    // Must agree with build: box, wedge and plane ignore coarse there, so a second mesh of them
    // would be identical.
    return s == PrimitiveShape::Cylinder || s == PrimitiveShape::Sphere || s == PrimitiveShape::Capsule;
}

std::vector<MeshVertex> build(PrimitiveShape s, bool coarse) {
    // Multiples of four sides keep the full extent along x and z.
    const int segments = coarse ? 8 : 12;
    const int rings = coarse ? 4 : 8;
    std::vector<MeshVertex> out;
    switch (s) {
    case PrimitiveShape::Box:
        build_box(out);
        break;
    case PrimitiveShape::Cylinder:
        build_cylinder(out, segments);
        break;
    case PrimitiveShape::Sphere:
        build_round(out, segments, rings, 0.5f, 0.0f);
        break;
    case PrimitiveShape::Capsule:
        // Each half reaches 0.5 of radius plus 0.5 of shift from the centre, which makes the
        // height 2.
        build_round(out, segments, rings, 0.5f, 0.5f);
        break;
    case PrimitiveShape::Wedge:
        build_wedge(out);
        break;
    case PrimitiveShape::Plane:
        build_plane(out);
        break;
    }
    return out;
}
} // namespace primitive
