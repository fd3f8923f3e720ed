// The primitive meshes face outwards (so back-face culling and lighting are right) and are named
// in scene files by word.
#include "platform/render/Primitive.h"

#include <gtest/gtest.h>

namespace {
// These tests build each primitive in its full and coarse form and check the raw triangle list:
// winding, normals, bounding box and vertex count. They also send the shape and pattern words
// through the parser. No window or renderer is needed, since primitive::build returns plain
// vertices.
TEST(Primitive, EveryTriangleFacesAwayFromTheShapesCentre) {
    // The first half of the range asks for full meshes and the second half for coarse ones. With a
    // count of 6, i = 8 would give shape 2 in its coarse form.
    for (int i = 0; i < k_primitive_count * 2; ++i) {
        const auto shape = static_cast<PrimitiveShape>(i % k_primitive_count);
        const std::vector<MeshVertex> mesh = primitive::build(shape, i >= k_primitive_count);
        ASSERT_FALSE(mesh.empty());
        ASSERT_EQ(mesh.size() % 3, 0u);
        Vec3 centre(0.0f);
        for (const MeshVertex& v : mesh) centre += v.position;
        centre /= static_cast<float>(mesh.size());
        // The mean of a flat mesh lies in its own plane, so the outward test below would give 0
        // and fail. Lowering it by 1 gives 1 for a normal pointing straight up.
        if (shape == PrimitiveShape::Plane) centre.y -= 1.0f; // a plane faces up
        for (std::size_t t = 0; t < mesh.size(); t += 3) {
            const Vec3 a = mesh[t].position, b = mesh[t + 1].position, c = mesh[t + 2].position;
            const Vec3 n = mesh[t].normal;
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << primitive::name(shape);
            // Counter-clockwise seen from outside: the winding gives the stored normal.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << primitive::name(shape);
            // A triangle with both its winding and its normal flipped passes the check above, as
            // the two still agree. Comparing with the direction from the mesh's centre catches it.
            EXPECT_GT(glm::dot((a + b + c) / 3.0f - centre, n), 0.0f)
                << primitive::name(shape) << " triangle " << t / 3;
        }
    }
}

TEST(Primitive, UnitShapesFillTheirDocumentedBox) {
    struct Case {
        PrimitiveShape shape;
        Vec3 half;
    };
    for (const Case& c :
         {Case{PrimitiveShape::Box, {0.5f, 0.5f, 0.5f}}, Case{PrimitiveShape::Cylinder, {0.5f, 0.5f, 0.5f}},
          Case{PrimitiveShape::Sphere, {0.5f, 0.5f, 0.5f}}, Case{PrimitiveShape::Capsule, {0.5f, 1.0f, 0.5f}},
          Case{PrimitiveShape::Wedge, {0.5f, 0.5f, 0.5f}}, Case{PrimitiveShape::Plane, {0.5f, 0.0f, 0.5f}}}) {
        // The coarse mesh far away must not shrink or grow the part.
        for (const bool coarse : {false, true}) {
            // The bounds start inside out, so the first vertex replaces both.
            Vec3 lo(1e9f), hi(-1e9f);
            const std::vector<MeshVertex> mesh = primitive::build(c.shape, coarse);
            for (const MeshVertex& v : mesh) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            for (int k = 0; k < 3; ++k) {
                // Both ends are compared, so a mesh of the right size that sits off centre fails
                // too.
                EXPECT_NEAR(hi[k], c.half[k], 1e-4f)
                    << primitive::name(c.shape) << " coarse " << coarse << " axis " << k;
                EXPECT_NEAR(lo[k], -c.half[k], 1e-4f)
                    << primitive::name(c.shape) << " coarse " << coarse << " axis " << k;
            }
            if (coarse && primitive::has_coarse(c.shape)) {
                EXPECT_LT(mesh.size(), primitive::build(c.shape).size()) << primitive::name(c.shape);
            }
        }
    }
}

TEST(Primitive, NamesRoundTripAndUnknownNamesAreRefused) {
    for (int i = 0; i < k_primitive_count; ++i) {
        // The value starts at the zero shape, so for every later index the comparison proves that
        // parse wrote its result.
        PrimitiveShape s{};
        ASSERT_TRUE(primitive::parse(primitive::name(static_cast<PrimitiveShape>(i)), s));
        EXPECT_EQ(static_cast<int>(s), i);
    }
    // Names must match exactly: a near synonym and a capital letter are both refused. The type of
    // the second argument selects whether shapes or patterns are searched.
    PrimitiveShape s{};
    EXPECT_FALSE(primitive::parse("cube", s));
    EXPECT_FALSE(primitive::parse("Box", s));
    SurfacePattern p{};
    EXPECT_TRUE(primitive::parse("road", p));
    EXPECT_EQ(p, SurfacePattern::Road);
    EXPECT_FALSE(primitive::parse("bricks", p));
}
} // namespace
