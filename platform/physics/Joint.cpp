/*
 * Registers a joint with its scene's PhysicsWorld while enabled; refresh() and removal do nothing
 * once world_ is null.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

Joint::Joint() = default;

Joint::~Joint() {
    if (world_) world_->remove_joint(*this);
}

void Joint::refresh() {
    if (world_) world_->joint_changed(*this);
}

void Joint::on_enable() {
    scene().extension<PhysicsWorld>().add_joint(*this);
}

void Joint::on_disable() {
    if (world_) world_->remove_joint(*this);
}
