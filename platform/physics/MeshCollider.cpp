/*
 * Builds static triangle collision shapes from vertex and index lists. set_mesh stores the lists
 * and marks the shape dirty; PhysicsWorld later calls make_shape with the object's absolute scale.
 * The ground and box helpers add a component and go through the same path.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsConvert.h"

#include <btBulletCollisionCommon.h>

namespace {
// A mesh shape that keeps its triangles alive as long as it lives.
struct OwningMeshShape : btBvhTriangleMeshShape {
    // The base reads m.get() before the member takes ownership, since bases are initialised first.
    // Bullet keeps only the raw pointer.
    explicit OwningMeshShape(std::unique_ptr<btTriangleMesh> m)
        : btBvhTriangleMeshShape(m.get(), true), mesh(std::move(m)) {}
    std::unique_ptr<btTriangleMesh> mesh;
};
} // namespace

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::set_mesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    mark_shape_dirty();
}

std::unique_ptr<btCollisionShape> MeshCollider::make_shape(Vec3 scale) const {
    auto mesh = std::make_unique<btTriangleMesh>();
    const int n = static_cast<int>(vertices_.size());
    // An incomplete last triple is ignored: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // Scale is baked in here because the pose given to Bullet has none.
        mesh->addTriangle(physics_detail::bt(vertices_[static_cast<std::size_t>(a)] * scale),
                          physics_detail::bt(vertices_[static_cast<std::size_t>(b)] * scale),
                          physics_detail::bt(vertices_[static_cast<std::size_t>(c)] * scale));
    }
    // With a null shape the world leaves this collider out of the simulation.
    if (mesh->getNumTriangles() == 0) return nullptr;
    return std::make_unique<OwningMeshShape>(std::move(mesh));
}

MeshCollider& MeshCollider::add_ground(GameObject& object, float size_x, float size_z) {
    auto& m = object.add_component<MeshCollider>();
    const float x = size_x * 0.5f, z = size_z * 0.5f;
    // This winding makes both normals point up, +y.
    m.set_mesh({{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}}, {0, 2, 1, 0, 3, 2});
    return m;
}

MeshCollider& MeshCollider::add_box(GameObject& object, Vec3 center, Vec3 size) {
    auto& m = object.add_component<MeshCollider>();
    const Vec3 h = size * 0.5f;
    std::vector<Vec3> v;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: i = 5 is +x, -y, +z.
        v.push_back(center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    }
    // Two triangles per face, wound outwards.
    m.set_mesh(std::move(v), {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                              2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    return m;
}
