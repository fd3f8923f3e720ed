// A static triangle mesh collider for ground and buildings (never part of a moving body).
#pragma once

#include "platform/physics/Collider.h"

#include <vector>

class GameObject;

class MeshCollider : public Behaviour<MeshCollider, Collider> {
  public:
    MeshCollider();
    ~MeshCollider() override;

    /// Vertices in local space, metres.
    const std::vector<Vec3>& vertices() const { return vertices_; }
    /// Three vertex indices per triangle.
    const std::vector<int>& triangles() const { return triangles_; }
    /// Replaces the mesh. Index triples that point outside `vertices` are dropped.
    void set_mesh(std::vector<Vec3> vertices, std::vector<int> triangles);

    /// Makes a flat ground quad of `size_x` by `size_z` metres centred on the object (local y = 0).
    static MeshCollider& add_ground(GameObject& object, float size_x, float size_z);
    /// Makes a closed box mesh with the given local centre and size (a static building).
    static MeshCollider& add_box(GameObject& object, Vec3 center, Vec3 size);

    static void describe(Describe<MeshCollider>& d) {
        d.field("vertices", &MeshCollider::vertices_).field("triangles", &MeshCollider::triangles_);
    }

  protected:
    std::unique_ptr<btCollisionShape> make_shape(Vec3 scale) const override;

  private:
    friend class PhysicsWorld;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
};
