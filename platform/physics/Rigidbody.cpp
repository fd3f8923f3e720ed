/*
 * Keeps a body's settings and motion, and passes them to its Bullet body once there is one.
 * Enabling registers it with the scene's PhysicsWorld; mass, kinematic and parent changes are
 * reported there through body_changed, while gravity and freezes are applied directly. in_world_
 * decides where state lives: velocities and pose are read from Bullet while it is set, otherwise
 * from the stored velocities and the transform. Continuous forces only accumulate here, whereas
 * impulses and velocity changes act at once.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsConvert.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

using namespace physics_detail;

Rigidbody::Rigidbody() {
    // Room for one collider, as most bodies have: a body first built in play (a spare switched
    // on, a query syncing a body just enabled) fills its part list without the heap.
    parts_.reserve(1);
}

Rigidbody::~Rigidbody() {
    if (world_) world_->remove_body(*this);
}

void Rigidbody::on_enable() {
    scene().extension<PhysicsWorld>().add_body(*this);
}

void Rigidbody::on_disable() {
    if (world_) world_->remove_body(*this);
}

void Rigidbody::on_transform_parent_changed() {
    if (world_) world_->body_changed(*this);
}

void Rigidbody::set_mass(float mass) {
    // Keeps the mass positive, as add_force divides by it; a NaN also fails the comparison and
    // becomes 1e-6.
    mass = mass > 1e-6f ? mass : 1e-6f;
    if (mass == mass_) return; // unchanged: no body rebuild
    mass_ = mass;
    if (world_) world_->body_changed(*this);
}

void Rigidbody::set_use_gravity(bool on) {
    if (on == use_gravity_) return;
    use_gravity_ = on;
    if (body_) {
        apply_flags();
        body_->setGravity(on && world_ ? bt(world_->gravity()) : btVector3(0, 0, 0));
        // A sleeping body would otherwise stay hanging where it is when gravity comes on.
        if (on) body_->activate(true);
    }
}

void Rigidbody::set_is_kinematic(bool on) {
    if (on == is_kinematic_) return;
    is_kinematic_ = on;
    if (world_) world_->body_changed(*this);
}

void Rigidbody::set_constraints(RigidbodyConstraints c) {
    if (c == constraints_) return;
    constraints_ = c;
    if (body_) apply_flags();
}

void Rigidbody::set_freeze_rotation(bool on) {
    const auto rot = static_cast<std::uint32_t>(RigidbodyConstraints::FreezeRotation);
    auto bits = static_cast<std::uint32_t>(constraints_);
    // Only the rotation bits change, so position freezes survive both switching on and off.
    set_constraints(static_cast<RigidbodyConstraints>(on ? (bits | rot) : (bits & ~rot)));
}

// Needs an existing body_, which the callers check first.
void Rigidbody::apply_flags() {
    btRigidBody& b = *body_;
    // A frozen axis gets the factor 0 and a free one 1.
    const auto free = [&](RigidbodyConstraints f) { return has_flag(constraints_, f) ? 0.0f : 1.0f; };
    const btVector3 lin(free(RigidbodyConstraints::FreezePositionX),
                        free(RigidbodyConstraints::FreezePositionY),
                        free(RigidbodyConstraints::FreezePositionZ));
    const btVector3 ang(free(RigidbodyConstraints::FreezeRotationX),
                        free(RigidbodyConstraints::FreezeRotationY),
                        free(RigidbodyConstraints::FreezeRotationZ));
    b.setLinearFactor(lin);
    b.setAngularFactor(ang);
    // The factors only limit later changes, so existing motion is masked as well: with Y frozen,
    // (3, 2, 0) becomes (3, 0, 0) at once.
    b.setLinearVelocity(b.getLinearVelocity() * lin);
    b.setAngularVelocity(b.getAngularVelocity() * ang);
    int flags = b.getFlags();
    flags = use_gravity_ ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY);
    b.setFlags(flags);
}

Vec3 Rigidbody::velocity() const {
    return in_world_ ? glm_of(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::set_velocity(Vec3 v) {
    if (in_world_) {
        // A kinematic body follows its transform, so a velocity set on it in the world is ignored.
        if (is_kinematic_) return;
        body_->setLinearVelocity(bt(v) * body_->getLinearFactor());
        // Setting a velocity does not wake a sleeping Bullet body, hence the explicit activation.
        body_->activate(true);
    } else {
        velocity_ = v;
    }
}

Vec3 Rigidbody::angular_velocity() const {
    return in_world_ ? glm_of(body_->getAngularVelocity()) : angular_velocity_;
}

void Rigidbody::set_angular_velocity(Vec3 w) {
    if (in_world_) {
        if (is_kinematic_) return;
        body_->setAngularVelocity(bt(w) * body_->getAngularFactor());
        body_->activate(true);
    } else {
        angular_velocity_ = w;
    }
}

void Rigidbody::add_force(Vec3 force, ForceMode mode) {
    if (is_kinematic_) return;
    switch (mode) {
    case ForceMode::Force:
        // Calls add up until the next step consumes the sum, so several forces in one frame
        // combine.
        pending_force_ += force;
        break;
    case ForceMode::Acceleration:
        pending_acceleration_ += force;
        break;
    case ForceMode::Impulse:
        // An impulse of (0, 10, 0) on a mass of 2 adds 5 m/s upwards. Going through set_velocity
        // also respects frozen axes and wakes the body.
        set_velocity(velocity() + force / mass_);
        break;
    case ForceMode::VelocityChange:
        set_velocity(velocity() + force);
        break;
    }
}

void Rigidbody::add_relative_force(Vec3 force, ForceMode mode) {
    // Turns the body-axis vector into world space, since add_force expects world axes.
    add_force(rotation() * force, mode);
}

void Rigidbody::add_torque(Vec3 torque, ForceMode mode) {
    if (is_kinematic_) return;
    switch (mode) {
    case ForceMode::Force:
        pending_torque_ += torque;
        break;
    case ForceMode::Acceleration:
        pending_angular_acceleration_ += torque;
        break;
    case ForceMode::Impulse:
        if (in_world_) {
            body_->applyTorqueImpulse(bt(torque));
            body_->activate(true);
        } else {
            angular_velocity_ += torque / mass_;
        }
        break;
    case ForceMode::VelocityChange:
        set_angular_velocity(angular_velocity() + torque);
        break;
    }
}

void Rigidbody::add_relative_torque(Vec3 torque, ForceMode mode) {
    add_torque(rotation() * torque, mode);
}

void Rigidbody::add_force_at_position(Vec3 force, Vec3 point, ForceMode mode) {
    add_force(force, mode);
    // The lever arm runs from the body's position to the point: a force of (0, 0, 10) applied 2 m
    // along +x gives a torque of (0, -20, 0).
    add_torque(glm::cross(point - position(), force), mode);
}

Vec3 Rigidbody::position() const {
    return in_world_ ? glm_of(body_->getWorldTransform().getOrigin()) : transform().position();
}

void Rigidbody::set_position(Vec3 p) {
    // The pose is written to the transform, not to the Bullet body that position() reads while in
    // the world.
    transform().set_position(p);
}

Quat Rigidbody::rotation() const {
    return in_world_ ? glm_of(body_->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::set_rotation(Quat q) {
    transform().set_rotation(q);
}

void Rigidbody::move_position(Vec3 p) {
    transform().set_position(p);
}

void Rigidbody::move_rotation(Quat q) {
    transform().set_rotation(q);
}

bool Rigidbody::is_sleeping() const {
    return in_world_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wake_up() {
    if (in_world_) body_->activate(true);
}

void Rigidbody::sleep() {
    if (in_world_ && !is_kinematic_) {
        // The velocities are cleared first so that the body does not resume its old motion when it
        // is woken.
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->setActivationState(ISLAND_SLEEPING);
    }
}
