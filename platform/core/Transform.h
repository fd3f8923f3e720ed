// Position, rotation and scale of a scene object, relative to its parent, with world values derived.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

class GameObject;

enum class Space { Self, World };

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& game_object() const { return *owner_; }

    // [Local pose] relative to the parent (or the world for a root)
    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p);
    Quat local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quat q);
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s);
    /// Local rotation as Euler degrees.
    Vec3 local_euler_angles() const;
    void set_local_euler_angles(Vec3 degrees);

    // [World pose]
    /// World position, metres.
    Vec3 position() const;
    void set_position(Vec3 p);
    Quat rotation() const;
    void set_rotation(Quat q);
    /// World rotation as Euler degrees, each in [0, 360).
    Vec3 euler_angles() const;
    void set_euler_angles(Vec3 degrees);
    void set_position_and_rotation(Vec3 p, Quat q);
    /// World scale, ignoring any skew from rotated non-uniform parents.
    Vec3 lossy_scale() const;

    Vec3 forward() const { return rotation() * math::k_forward; }
    Vec3 right() const { return rotation() * math::k_right; }
    Vec3 up() const { return rotation() * math::k_up; }
    /// Turns so that forward points at `target`, with up as close to `world_up` as possible.
    void look_at(Vec3 target, Vec3 world_up = math::k_up);
    void look_at(const Transform& target, Vec3 world_up = math::k_up) {
        look_at(target.position(), world_up);
    }
    void rotate(Vec3 euler_degrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void translate(Vec3 offset, Space space = Space::Self);

    // [Hierarchy]
    Transform* parent() const { return parent_; }
    /// Moves under `new_parent` (null: to the root). With keep_world the world pose stays, else the
    /// local values are kept and the world pose changes. Refuses cycles.
    void set_parent(Transform* new_parent, bool keep_world = true);
    Transform& root();
    std::size_t child_count() const { return children_.size(); }
    Transform& child(std::size_t i) const { return *children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    /// A descendant by name, or by a path of names "a/b/c"; null if absent.
    Transform* find(std::string_view path) const;
    bool is_child_of(const Transform& other) const;
    std::size_t sibling_index() const;
    void set_sibling_index(std::size_t index);
    void set_as_last_sibling();

    // [Space conversions]
    Vec3 transform_point(Vec3 local_point) const;
    Vec3 inverse_transform_point(Vec3 world_point) const;
    /// Rotation only: for directions.
    Vec3 transform_direction(Vec3 local_dir) const { return rotation() * local_dir; }
    Vec3 inverse_transform_direction(Vec3 world_dir) const { return glm::inverse(rotation()) * world_dir; }
    /// Rotation and scale: for offsets.
    Vec3 transform_vector(Vec3 local_vec) const;
    Vec3 inverse_transform_vector(Vec3 world_vec) const;
    const Mat4& local_to_world() const;
    Mat4 world_to_local() const { return glm::inverse(local_to_world()); }

    /// Grows whenever this transform's world pose may have changed (own or an ancestor's change).
    std::uint64_t pose_version() const { return version_; }

  private:
    friend class GameObject;
    friend class Scene;
    void mark_dirty();
    void update_world() const;
    void detach_from_parent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 local_scale_{1.0f};
    mutable Mat4 world_{1.0f};
    mutable Quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool dirty_ = true;
    std::uint64_t version_ = 0;
};
