/*
 * Keeps each object's local pose as the source of truth and derives the world matrix and rotation
 * from it on demand. Setters write local values and call mark_dirty(), which reaches the whole
 * subtree; the next world read runs update_world(), which pulls the parent chain up to date first.
 * World setters convert their input into the parent's space and go through the local setters.
 * Parent and child links are changed together, so a transform stands in its parent's child list
 * exactly once.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

#include <algorithm>
#include <cassert>

// Recurses through the whole subtree even when already dirty, because pose_version() must grow on
// every change, not just on the first one after a read.
void Transform::mark_dirty() {
    ++version_;
    if (dirty_) {
        // Children of a dirty transform are already dirty; still bump their versions.
        for (Transform* c : children_) c->mark_dirty();
        return;
    }
    dirty_ = true;
    for (Transform* c : children_) c->mark_dirty();
}

void Transform::update_world() const {
    if (!dirty_) return;
    // Scale applies first, then rotation, then translation, so an object's own scale never
    // stretches its local position.
    const Mat4 local = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                       glm::scale(Mat4(1.0f), local_scale_);
    if (parent_) {
        world_ = parent_->local_to_world() * local;
        // Rotation is composed separately from the matrix, whose axes also carry scale;
        // normalising stops rounding drift from building up down deep hierarchies.
        world_rotation_ = glm::normalize(parent_->rotation() * local_rotation_);
    } else {
        world_ = local;
        world_rotation_ = local_rotation_;
    }
    dirty_ = false;
}

const Mat4& Transform::local_to_world() const {
    update_world();
    return world_;
}

void Transform::set_local_position(Vec3 p) {
    local_position_ = p;
    mark_dirty();
}

void Transform::set_local_rotation(Quat q) {
    local_rotation_ = glm::normalize(q);
    mark_dirty();
}

void Transform::set_local_scale(Vec3 s) {
    local_scale_ = s;
    mark_dirty();
}

Vec3 Transform::local_euler_angles() const {
    return math::to_euler(local_rotation_);
}

void Transform::set_local_euler_angles(Vec3 degrees) {
    set_local_rotation(math::euler(degrees));
}

Vec3 Transform::position() const {
    update_world();
    return Vec3(world_[3]);
}

void Transform::set_position(Vec3 p) {
    if (parent_) {
        // With an unrotated parent at (10, 0, 0) and scale 2, the world point (14, 0, 0) becomes
        // local (2, 0, 0).
        set_local_position(Vec3(glm::inverse(parent_->local_to_world()) * Vec4(p, 1.0f)));
    } else {
        set_local_position(p);
    }
}

Quat Transform::rotation() const {
    update_world();
    return world_rotation_;
}

void Transform::set_rotation(Quat q) {
    if (parent_) {
        // World rotation is parent * local, so the parent's inverse goes on the left.
        set_local_rotation(glm::inverse(parent_->rotation()) * q);
    } else {
        set_local_rotation(q);
    }
}

Vec3 Transform::euler_angles() const {
    return math::to_euler(rotation());
}

void Transform::set_euler_angles(Vec3 degrees) {
    set_rotation(math::euler(degrees));
}

void Transform::set_position_and_rotation(Vec3 p, Quat q) {
    set_position(p);
    set_rotation(q);
}

// Multiplies the local scales axis by axis up the chain, without touching the cached matrix: scale
// 2 under a parent of scale 3 gives 6.
Vec3 Transform::lossy_scale() const {
    Vec3 s = local_scale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->local_scale_;
    return s;
}

void Transform::look_at(Vec3 target, Vec3 world_up) {
    const Vec3 dir = target - position();
    // A target at the transform's own position gives no direction, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    set_rotation(math::look_rotation(dir, world_up));
}

void Transform::rotate(Vec3 euler_degrees, Space space) {
    const Quat q = math::euler(euler_degrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left to turn about world axes.
        set_local_rotation(local_rotation_ * q);
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    const Quat q = math::angle_axis(degrees, axis);
    if (space == Space::Self) {
        set_local_rotation(local_rotation_ * q);
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::translate(Vec3 offset, Space space) {
    // A Self offset is rotated but not scaled, so (0, 0, 1) moves one world unit whatever the
    // object's scale.
    set_position(position() + (space == Space::Self ? transform_direction(offset) : offset));
}

// Unlinks both sides but leaves the cached world pose alone; set_parent() marks it dirty once the
// new link is in place.
void Transform::detach_from_parent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::set_parent(Transform* new_parent, bool keep_world) {
    if (new_parent == parent_) return;
    if (new_parent && (new_parent == this || new_parent->is_child_of(*this))) return; // would be a cycle
    // The world pose must be read before detaching, while the old parent chain still defines it.
    const Vec3 world_pos = position();
    const Quat world_rot = rotation();
    const Vec3 world_scale = lossy_scale();
    detach_from_parent();
    parent_ = new_parent;
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        const Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3(1.0f);
        // World scale 6 under a parent of scale 2 becomes local 3. An axis where the parent's
        // scale is 0 takes the world value, avoiding a division by zero.
        local_scale_ = Vec3(ps.x != 0.0f ? world_scale.x / ps.x : world_scale.x,
                            ps.y != 0.0f ? world_scale.y / ps.y : world_scale.y,
                            ps.z != 0.0f ? world_scale.z / ps.z : world_scale.z);
        mark_dirty();
        set_rotation(world_rot);
        set_position(world_pos);
    } else {
        mark_dirty();
    }
    // Told last, when the links and the pose are already settled.
    owner_->on_parent_changed();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// The walk starts at this transform itself, so it counts as its own child.
bool Transform::is_child_of(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_) {
        if (p == &other) return true;
    }
    return false;
}

std::size_t Transform::sibling_index() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::set_sibling_index(std::size_t index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // The index refers to the list after removal and is clamped to its end: in [A, B, C], moving A
    // to 1 gives [B, A, C].
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

void Transform::set_as_last_sibling() {
    // The largest size_t, which the clamp turns into the end of the list.
    set_sibling_index(static_cast<std::size_t>(-1));
}

Vec3 Transform::transform_point(Vec3 local_point) const {
    // w = 1 lets the matrix's translation apply; the vector versions use w = 0 to leave it out.
    return Vec3(local_to_world() * Vec4(local_point, 1.0f));
}

Vec3 Transform::inverse_transform_point(Vec3 world_point) const {
    return Vec3(glm::inverse(local_to_world()) * Vec4(world_point, 1.0f));
}

Vec3 Transform::transform_vector(Vec3 local_vec) const {
    return Vec3(local_to_world() * Vec4(local_vec, 0.0f));
}

Vec3 Transform::inverse_transform_vector(Vec3 world_vec) const {
    return Vec3(glm::inverse(local_to_world()) * Vec4(world_vec, 0.0f));
}

// Each part is matched against direct children only, and the first match in sibling order is taken
// with no going back. Empty parts are skipped, so "a//b" equals "a/b" and an empty path returns
// this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* c : t->children_) {
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}
