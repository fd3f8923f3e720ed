/*
 * Keeps a collider registered with its scene's PhysicsWorld from enable until disable or
 * destruction. Setters store the new value first and then report it through world_; while that is
 * null they only store it.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

namespace {
std::uint64_t next_serial = 1;
} // namespace

Collider::Collider() : serial_(next_serial++) {}

Collider::~Collider() {
    if (world_) world_->remove_collider(*this);
}

void Collider::set_is_trigger(bool trigger) {
    if (trigger == is_trigger_) return;
    is_trigger_ = trigger;
    mark_shape_dirty();
}

void Collider::set_center(Vec3 center) {
    if (center == center_) return; // unchanged: no rebuild
    center_ = center;
    mark_shape_dirty();
}

Rigidbody* Collider::attached_rigidbody() const {
    if (world_) {
        // attached_ is kept by the world, so pending changes are synced before it is read.
        world_->sync();
        return attached_;
    }
    // Unregistered, so attached_ can't be relied on and the hierarchy is searched instead.
    return game_object().get_component_in_parent<Rigidbody>();
}

void Collider::mark_shape_dirty() {
    if (world_) world_->collider_changed(*this);
}

void Collider::on_enable() {
    scene().extension<PhysicsWorld>().add_collider(*this);
}

void Collider::on_disable() {
    if (world_) world_->remove_collider(*this);
}

void Collider::on_transform_parent_changed() {
    // Every component of the moved subtree hears this: re-find the body this collider belongs to.
    if (world_) world_->collider_changed(*this);
}
