#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletPool.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsConvert.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerDepthSolver.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

using namespace physics_detail;

namespace {
// Pairs only where an event or a response can come of it: the layer matrix, then a collision needs
// a moving body, a trigger needs some body, and a body never meets its own triggers.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (o0->getUserIndex() == 0 || o1->getUserIndex() == 0) return true;
        const int f = o0->getUserIndex2() | o1->getUserIndex2();
        if (f & k_flag_trigger) {
            if (!(f & k_flag_has_body)) return false;
        } else if (!(f & k_flag_dynamic)) {
            return false;
        }
        return o0->getUserIndex3() == 0 || o0->getUserIndex3() != o1->getUserIndex3();
    }
};

int depth_of(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}
} // namespace

// [Set-up]

PhysicsWorld::PhysicsWorld(Scene& /*scene*/) {
    // Bullet's blocks come from our pool, kept for reuse while any world lives.
    BulletPool::install();
    BulletPool::world_created();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    // Convex pairs ask our depth solver, which answers trigger overlaps cheaply.
    depth_solver_ = std::make_unique<TriggerDepthSolver>();
    static_cast<btConvexConvexAlgorithm::CreateFunc*>(
        config_->getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE))
        ->m_pdSolver = depth_solver_.get();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    // Fast bodies are swept between the solver and the integration (see PhysicsWorldFastBodies.cpp).
    world_ = make_swept_world(*dispatcher_, *broadphase_, *solver_, *config_, &PhysicsWorld::around_integrate,
                              this);
    filter_ = std::make_unique<PairFilter>();
    // Room for a busy street's touching pairs, their events and contacts, and the shapes retired
    // in a frame: the step's lists grow past it only in a larger scene than the city's.
    constexpr std::size_t k_pair_room = 1024;
    raw_.reserve(k_pair_room);
    pairs_.reserve(k_pair_room);
    new_pairs_.reserve(k_pair_room);
    events_.reserve(k_pair_room / 4);
    contacts_.reserve(k_pair_room);
    retired_shapes_.reserve(k_pair_room / 16);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(bt(gravity_));
    // Static colliders get their bounds refreshed only when they move (see sync_poses_before_step).
    world_->setForceUpdateAllAabbs(false);
    empty_shape_ = std::make_unique<btEmptyShape>();
    matrix_version_ = CollisionMatrix::version();
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave through their disable hooks first; take out whatever is left.
    for (Joint* j : joints_) {
        remove_joint_constraint(*j);
        j->world_ = nullptr;
    }
    for (Collider* c : colliders_) {
        remove_own_object(*c);
        c->world_ = nullptr;
        c->attached_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        if (b->in_world_) world_->removeRigidBody(b->body_.get());
        b->in_world_ = false;
        b->body_.reset();
        b->compound_.reset();
        b->parts_.clear();
        b->world_ = nullptr;
    }
    world_.reset();
    BulletPool::world_destroyed();
}

void PhysicsWorld::set_gravity(Vec3 g) {
    gravity_ = g;
    world_->setGravity(bt(g));
    for (Rigidbody* b : bodies_) {
        if (b->use_gravity_ && b->body_) b->body_->setGravity(bt(g));
    }
}

// [Registration]

void PhysicsWorld::add_collider(Collider& c) {
    c.world_ = this;
    c.dirty_ = true;
    c.attached_ = nullptr;
    auto it = std::lower_bound(colliders_.begin(), colliders_.end(), &c,
                               [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
    colliders_.insert(it, &c);
    structure_dirty_ = true;
}

void PhysicsWorld::remove_collider(Collider& c) {
    if (c.world_ != this) return;
    drop_pairs_of(c);
    remove_own_object(c);
    if (c.attached_) c.attached_->dirty_ = true;
    // A shape in a body's compound is freed only after that body is rebuilt without it; a
    // collider that is its own object keeps its shape (and object) for when it comes back.
    if (c.attached_ && !c.is_trigger_ && c.shape_) {
        retired_shapes_.push_back(std::move(c.shape_));
        c.shape_key_ = {};
    }
    c.attached_ = nullptr;
    c.world_ = nullptr;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
    structure_dirty_ = true;
}

void PhysicsWorld::collider_changed(Collider& c) {
    c.dirty_ = true;
    structure_dirty_ = true;
}

void PhysicsWorld::add_body(Rigidbody& b) {
    b.world_ = this;
    b.body_id_ = next_body_id_++;
    if (!b.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, empty_shape_.get());
        b.body_ = std::make_unique<btRigidBody>(info);
    }
    b.body_->setUserPointer(&b);
    b.body_->setUserIndex(k_owner_body);
    b.body_->setUserIndex3(b.body_id_);
    b.dirty_ = true;
    b.in_world_ = false;
    bodies_.push_back(&b);
    // Colliders below may now belong to this body.
    for (Collider* c : colliders_)
        c->dirty_ = c->dirty_ || c->game_object().transform().is_child_of(b.transform());
    structure_dirty_ = true;
}

void PhysicsWorld::remove_body(Rigidbody& b) {
    if (b.world_ != this) return;
    for (Joint* j : joints_) {
        if (j->built_a_ == b.body_.get() || j->built_b_ == b.body_.get()) {
            remove_joint_constraint(*j);
            j->dirty_ = true;
        }
    }
    if (b.in_world_) {
        b.velocity_ = glm_of(b.body_->getLinearVelocity());
        b.angular_velocity_ = glm_of(b.body_->getAngularVelocity());
        world_->removeRigidBody(b.body_.get());
    }
    b.in_world_ = false;
    for (Collider* c : colliders_) {
        if (c->attached_ == &b) {
            c->attached_ = nullptr;
            c->dirty_ = true;
        }
    }
    b.body_.reset();
    b.compound_.reset();
    b.parts_.clear();
    b.world_ = nullptr;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end());
    write_order_.erase(std::remove(write_order_.begin(), write_order_.end(), &b), write_order_.end());
    structure_dirty_ = true;
}

void PhysicsWorld::body_changed(Rigidbody& b) {
    b.dirty_ = true;
    structure_dirty_ = true;
}

void PhysicsWorld::add_joint(Joint& j) {
    j.world_ = this;
    j.dirty_ = true;
    joints_.push_back(&j);
    structure_dirty_ = true;
}

void PhysicsWorld::remove_joint(Joint& j) {
    if (j.world_ != this) return;
    remove_joint_constraint(j);
    j.world_ = nullptr;
    joints_.erase(std::remove(joints_.begin(), joints_.end(), &j), joints_.end());
}

void PhysicsWorld::joint_changed(Joint& j) {
    j.dirty_ = true;
    structure_dirty_ = true;
}

// [Structure] rebuild what registration and hierarchy changes touched

Rigidbody* PhysicsWorld::find_attached(const Collider& c) const {
    for (const Transform* t = &c.game_object().transform(); t; t = t->parent()) {
        if (Rigidbody* b = t->game_object().get_component<Rigidbody>(); b && b->world_ == this) return b;
    }
    return nullptr;
}

void PhysicsWorld::sync() {
    sync_structure();
}

void PhysicsWorld::sync_structure() {
    if (!structure_dirty_) return;
    structure_dirty_ = false;
    for (Collider* c : colliders_) {
        Rigidbody* att = find_attached(*c);
        if (att != c->attached_) {
            if (c->attached_) c->attached_->dirty_ = true;
            c->attached_ = att;
            c->dirty_ = true;
        }
        if (c->dirty_) {
            if (att) att->dirty_ = true;
            rebuild_collider(*c);
        }
    }
    bool order_changed = false;
    for (Rigidbody* b : bodies_) {
        if (b->dirty_) {
            rebuild_body(*b);
            order_changed = true;
        }
    }
    if (order_changed) {
        // Parents before children, registration order kept among equals: a counting sort by
        // depth (std::stable_sort takes a temporary buffer from the heap on every call).
        depth_counts_.clear();
        for (Rigidbody* b : bodies_) {
            b->depth_ = depth_of(b->transform());
            const auto d = static_cast<std::size_t>(b->depth_);
            if (d >= depth_counts_.size()) depth_counts_.resize(d + 1, 0);
            ++depth_counts_[d];
        }
        std::size_t at = 0;
        for (std::size_t& n : depth_counts_) {
            const std::size_t count = n;
            n = at;
            at += count;
        }
        write_order_.resize(bodies_.size());
        for (Rigidbody* b : bodies_) write_order_[depth_counts_[static_cast<std::size_t>(b->depth_)]++] = b;
    }
    for (Joint* j : joints_) {
        Rigidbody* a = j->get_component<Rigidbody>();
        Rigidbody* other = j->connected_body.try_get();
        btRigidBody* ba = (a && a->world_ == this) ? a->body_.get() : nullptr;
        btRigidBody* bb = (other && other->world_ == this) ? other->body_.get() : nullptr;
        if (j->dirty_ || j->built_a_ != ba || j->built_b_ != bb) rebuild_joint(*j);
    }
    retired_shapes_.clear();
}

void PhysicsWorld::remove_own_object(Collider& c) {
    // The object and its compound stay with the collider, out of the world, for the next build.
    if (c.own_object_ && c.own_in_world_) world_->removeRigidBody(c.own_object_.get());
    c.own_in_world_ = false;
}

void PhysicsWorld::rebuild_collider(Collider& c) {
    ++rebuilds_;
    c.dirty_ = false;
    remove_own_object(c);
    const Transform& t = c.game_object().transform();
    const Vec3 scale = abs_scale(t);
    c.built_scale_ = scale;
    Collider::ShapeKey want;
    want.valid = c.shape_params(want.params);
    want.scale = scale;
    if (c.shape_ && want.matches(c.shape_key_)) {
        // Same numbers (a trigger flag, centre or body change): the shape stands as it is.
    } else if (c.spare_shape_ && want.matches(c.spare_key_)) {
        // Back to the shape before the last change.
        std::swap(c.shape_, c.spare_shape_);
        std::swap(c.shape_key_, c.spare_key_);
    } else {
        // The shape being replaced may still sit in a body's compound until that body is rebuilt
        // below: as the spare it stays alive; the spare it displaces is freed after this rebuild.
        if (c.spare_shape_) retired_shapes_.push_back(std::move(c.spare_shape_));
        c.spare_key_ = {};
        if (c.shape_) {
            if (c.shape_key_.valid) {
                c.spare_shape_ = std::move(c.shape_);
                c.spare_key_ = c.shape_key_;
            } else {
                retired_shapes_.push_back(std::move(c.shape_));
            }
        }
        c.shape_ = c.make_shape(scale);
        c.shape_key_ = want;
    }
    if (!c.shape_) return;
    TriggerDepthSolver::mark_trigger_shape(*c.shape_, c.is_trigger_);
    // Meshes never join a moving body: they stay static where they are.
    const bool is_mesh = dynamic_cast<MeshCollider*>(&c) != nullptr;
    if (c.attached_ && !c.is_trigger_ && !is_mesh) return; // part of its body's compound

    btCollisionShape* shape = c.shape_.get();
    const Vec3 offset = c.center_ * scale;
    if (offset != Vec3(0.0f)) {
        if (!c.own_compound_) c.own_compound_ = std::make_unique<btCompoundShape>(false, 1);
        while (c.own_compound_->getNumChildShapes() > 0) c.own_compound_->removeChildShapeByIndex(0);
        c.own_compound_->addChildShape(btTransform(btQuaternion::getIdentity(), bt(offset)), shape);
        shape = c.own_compound_.get();
    }
    if (c.own_object_) {
        // Built before: made like new again (static, awake) around the current shape.
        btRigidBody& obj = *c.own_object_;
        obj.setCollisionShape(shape);
        obj.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        obj.forceActivationState(ACTIVE_TAG);
        obj.setDeactivationTime(0.0f);
    } else {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
        c.own_object_ = std::make_unique<btRigidBody>(info);
    }
    btRigidBody& obj = *c.own_object_;
    obj.setWorldTransform(pose_of(t));
    obj.setInterpolationWorldTransform(obj.getWorldTransform());
    obj.setUserPointer(&c);
    obj.setUserIndex(k_owner_collider);
    int flags = 0;
    if (c.is_trigger_) {
        // Triggers follow their transforms every step and never push.
        obj.setCollisionFlags(obj.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
        obj.setActivationState(DISABLE_DEACTIVATION);
        flags |= k_flag_trigger;
    }
    if (c.attached_ && c.is_trigger_) flags |= k_flag_has_body;
    obj.setUserIndex2(flags);
    obj.setUserIndex3(c.attached_ && c.is_trigger_ ? c.attached_->body_id_ : 0);
    const int layer = c.game_object().layer();
    world_->addRigidBody(&obj, static_cast<int>(layer_bit(layer)),
                         static_cast<int>(CollisionMatrix::mask(layer)));
    c.own_in_world_ = true;
    c.synced_pose_ = t.pose_version();
    c.synced_layer_ = layer;
}

void PhysicsWorld::rebuild_body(Rigidbody& b) {
    ++rebuilds_;
    b.dirty_ = false;
    btRigidBody& body = *b.body_;
    if (b.in_world_) {
        b.velocity_ = glm_of(body.getLinearVelocity());
        b.angular_velocity_ = glm_of(body.getAngularVelocity());
        world_->removeRigidBody(&body);
        b.in_world_ = false;
    }
    const Transform& t = b.transform();
    const btTransform body_pose = pose_of(t);
    const btTransform to_body = body_pose.inverse();
    b.parts_.clear();
    for (Collider* c : colliders_) {
        if (c->attached_ != &b || c->is_trigger_ || !c->shape_ || dynamic_cast<MeshCollider*>(c)) continue;
        b.parts_.push_back(c);
    }
    const auto local_pose = [&](const Collider& c) {
        const Transform& ct = c.game_object().transform();
        return to_body * btTransform(bt(ct.rotation()), bt(ct.transform_point(c.center_)));
    };
    bool single = false;
    if (b.parts_.size() == 1) {
        const btTransform only = local_pose(*b.parts_.front());
        single = only.getOrigin().length2() < 1e-12f && only.getRotation().getAngle() < 1e-5f;
    }
    if (b.parts_.empty()) {
        body.setCollisionShape(empty_shape_.get());
    } else if (single) {
        // One centred collider: the body uses its shape directly, which Bullet handles faster.
        body.setCollisionShape(b.parts_.front()->shape_.get());
    } else {
        // The body's compound is kept from build to build and refilled.
        if (!b.compound_) b.compound_ = std::make_unique<btCompoundShape>(true, 4);
        btCompoundShape& compound = *b.compound_;
        while (compound.getNumChildShapes() > 0)
            compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
        for (Collider* c : b.parts_) compound.addChildShape(local_pose(*c), c->shape_.get());
        body.setCollisionShape(&compound);
    }
    int cflags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.is_kinematic_) {
        cflags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(cflags);
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(cflags);
        btVector3 inertia(0, 0, 0);
        if (!b.parts_.empty()) {
            body.getCollisionShape()->calculateLocalInertia(b.mass_, inertia);
        } else {
            inertia = btVector3(1, 1, 1) * (0.1f * b.mass_);
        }
        body.setMassProps(b.mass_, inertia);
        b.sweep_radius_ = 0.0f;
        if (!b.parts_.empty()) {
            // The sphere inscribed in the shapes' bounds, a little smaller so that it stays inside
            // the collision margins: a step that moves the body less than its own half thickness
            // cannot carry it through anything, and costs no sweep.
            btVector3 lo, hi;
            body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 half = (hi - lo) * 0.5f;
            b.sweep_centre_ = glm_of((lo + hi) * 0.5f);
            b.sweep_radius_ = k_sweep_radius_share * std::min(half.x(), std::min(half.y(), half.z()));
        }
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
        body.setLinearVelocity(bt(b.velocity_));
        body.setAngularVelocity(bt(b.angular_velocity_));
    }
    body.updateInertiaTensor();
    body.setDamping(0.0f, 0.0f);
    b.apply_flags();
    body.setWorldTransform(body_pose);
    body.setInterpolationWorldTransform(body_pose);
    body.setInterpolationLinearVelocity(body.getLinearVelocity());
    body.setInterpolationAngularVelocity(body.getAngularVelocity());
    body.setUserIndex2((b.is_kinematic_ ? 0 : k_flag_dynamic) | k_flag_has_body);
    const int layer = b.game_object().layer();
    const int mask = b.parts_.empty() ? 0 : static_cast<int>(CollisionMatrix::mask(layer));
    world_->addRigidBody(&body, static_cast<int>(layer_bit(layer)), mask);
    if (!b.use_gravity_) body.setGravity(btVector3(0, 0, 0));
    b.in_world_ = true;
    b.synced_pose_ = t.pose_version();
    for (Collider* c : b.parts_) c->synced_pose_ = c->game_object().transform().pose_version();
    b.synced_layer_ = layer;
}

void PhysicsWorld::remove_joint_constraint(Joint& j) {
    if (j.constraint_) world_->removeConstraint(j.constraint_.get());
    j.constraint_.reset();
    j.built_a_ = nullptr;
    j.built_b_ = nullptr;
}

void PhysicsWorld::rebuild_joint(Joint& j) {
    j.dirty_ = false;
    remove_joint_constraint(j);
    Rigidbody* a = j.get_component<Rigidbody>();
    if (!a || a->world_ != this || !a->in_world_) return;
    Rigidbody* other = j.connected_body.try_get();
    // A destroyed partner leaves the joint loose (it must not fall back to holding on to the world).
    if (!other && j.connected_body.id().generation != 0) return;
    if (other && (other->world_ != this || !other->in_world_)) return; // waits for the other body
    const Transform& ta = a->transform();
    // The joint frame: x along the axis, y along the second axis (or any perpendicular).
    Vec3 x = math::safe_normalize(j.axis);
    if (x == Vec3(0.0f)) x = math::k_right;
    Vec3 y_hint = math::k_up;
    Vec3 z = glm::cross(x, y_hint);
    if (glm::length(z) < 1e-4f) z = glm::cross(x, math::k_forward);
    z = glm::normalize(z);
    Vec3 y = glm::cross(z, x);
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    const btTransform frame_a(basis, bt(j.anchor * abs_scale(ta)));
    const btTransform world_frame = pose_of(ta) * frame_a;
    const btTransform frame_b = other ? pose_of(other->transform()).inverse() * world_frame : world_frame;
    j.constraint_ = j.make_constraint(*a->body_, other ? other->body_.get() : nullptr, frame_a, frame_b);
    if (!j.constraint_) return;
    world_->addConstraint(j.constraint_.get(), !j.enable_collision);
    j.built_a_ = a->body_.get();
    j.built_b_ = other ? other->body_.get() : nullptr;
}

void PhysicsWorld::update_filter(btCollisionObject& obj, int layer, int mask_override) {
    btBroadphaseProxy* proxy = obj.getBroadphaseHandle();
    if (!proxy) return;
    proxy->m_collisionFilterGroup = static_cast<int>(layer_bit(layer));
    proxy->m_collisionFilterMask =
        mask_override >= 0 ? mask_override : static_cast<int>(CollisionMatrix::mask(layer));
    world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
}

// [Step]

void PhysicsWorld::detect_rescaled() {
    const auto rescaled = [](const Collider& c) {
        const Vec3 d = abs_scale(c.game_object().transform()) - c.built_scale_;
        return std::abs(d.x) + std::abs(d.y) + std::abs(d.z) > 1e-4f;
    };
    // Only objects that moved can have been scaled (a scale change counts as a move).
    for (Rigidbody* b : bodies_) {
        if (!b->in_world_ || b->transform().pose_version() == b->synced_pose_) continue;
        for (Collider* c : b->parts_) {
            if (rescaled(*c)) collider_changed(*c);
        }
    }
    for (Collider* c : colliders_) {
        if (c->own_in_world_ && c->game_object().transform().pose_version() != c->synced_pose_ &&
            rescaled(*c)) {
            collider_changed(*c);
        }
    }
}

void PhysicsWorld::physics_step(Scene& /*scene*/, float step) {
    detect_rescaled();
    sync_structure();
    sync_poses_before_step(step);
    world_->stepSimulation(step, 0, step);
    write_poses_after_step();
    collect_pairs();
    send_events();
}

void PhysicsWorld::sync_poses_before_step(float step) {
    const bool matrix_changed = matrix_version_ != CollisionMatrix::version();
    matrix_version_ = CollisionMatrix::version();
    for (Rigidbody* b : bodies_) {
        if (!b->in_world_) continue;
        btRigidBody& body = *b->body_;
        const Transform& t = b->transform();
        const int layer = b->game_object().layer();
        if (layer != b->synced_layer_ || matrix_changed) {
            update_filter(body, layer, b->parts_.empty() ? 0 : -1);
            b->synced_layer_ = layer;
        }
        const bool moved = t.pose_version() != b->synced_pose_;
        if (!b->parts_.empty()) follow_parts(*b);
        if (b->is_kinematic_) {
            if (moved) body.setWorldTransform(pose_of(t));
            continue;
        }
        if (moved) {
            // Game code moved the transform: the body jumps there, keeping its velocity.
            body.setWorldTransform(pose_of(t));
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.activate(true);
        }
        const bool pending = b->pending_force_ != Vec3(0.0f) || b->pending_torque_ != Vec3(0.0f) ||
                             b->pending_acceleration_ != Vec3(0.0f) ||
                             b->pending_angular_acceleration_ != Vec3(0.0f);
        if (!pending && body.getActivationState() == ISLAND_SLEEPING) {
            b->pre_step_velocity_ = Vec3(0.0f);
            continue;
        }
        btVector3 v = body.getLinearVelocity();
        b->pre_step_velocity_ = glm_of(v);
        if (!pending && b->drag_ <= 0.0f && b->angular_drag_ <= 0.0f) continue;
        btVector3 w = body.getAngularVelocity();
        bool push = false;
        if (b->pending_acceleration_ != Vec3(0.0f)) {
            v += bt(b->pending_acceleration_ * step) * body.getLinearFactor();
            push = true;
        }
        if (b->pending_angular_acceleration_ != Vec3(0.0f)) {
            w += bt(b->pending_angular_acceleration_ * step) * body.getAngularFactor();
            push = true;
        }
        if (b->drag_ > 0.0f) v /= (1.0f + b->drag_ * step);
        if (b->angular_drag_ > 0.0f) w /= (1.0f + b->angular_drag_ * step);
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
        if (b->pending_force_ != Vec3(0.0f)) {
            body.applyCentralForce(bt(b->pending_force_));
            push = true;
        }
        if (b->pending_torque_ != Vec3(0.0f)) {
            body.applyTorque(bt(b->pending_torque_));
            push = true;
        }
        if (push) body.activate(true);
        b->pending_force_ = b->pending_torque_ = Vec3(0.0f);
        b->pending_acceleration_ = b->pending_angular_acceleration_ = Vec3(0.0f);
    }
    for (Collider* c : colliders_) {
        if (!c->own_in_world_) continue;
        btRigidBody& obj = *c->own_object_;
        const Transform& t = c->game_object().transform();
        const int layer = c->game_object().layer();
        if (layer != c->synced_layer_ || matrix_changed) {
            update_filter(obj, layer, -1);
            c->synced_layer_ = layer;
        }
        if (t.pose_version() != c->synced_pose_) {
            obj.setWorldTransform(pose_of(t));
            if (!c->is_trigger_) world_->updateSingleAabb(&obj);
            c->synced_pose_ = t.pose_version();
        }
    }
}

void PhysicsWorld::follow_parts(Rigidbody& b) {
    // Parts moved against their body (an animated limb, a hand): move the compound's child.
    btTransform to_body;
    bool have_inverse = false;
    for (std::size_t i = 0; i < b.parts_.size(); ++i) {
        Collider& c = *b.parts_[i];
        const Transform& ct = c.game_object().transform();
        if (ct.pose_version() == c.synced_pose_) continue;
        c.synced_pose_ = ct.pose_version();
        if (!have_inverse) {
            to_body = pose_of(b.transform()).inverse();
            have_inverse = true;
        }
        const btTransform local = to_body * btTransform(bt(ct.rotation()), bt(ct.transform_point(c.center_)));
        // The compound is kept between builds: it is the body's shape only when in use.
        btCompoundShape* compound =
            b.compound_ && b.body_->getCollisionShape() == b.compound_.get() ? b.compound_.get() : nullptr;
        const btTransform current =
            compound ? compound->getChildTransform(static_cast<int>(i)) : btTransform::getIdentity();
        const bool same = (local.getOrigin() - current.getOrigin()).length2() < 1e-10f &&
                          std::abs(std::abs(local.getRotation().dot(current.getRotation())) - 1.0f) < 1e-7f;
        if (same) continue;
        if (compound) {
            compound->updateChildTransform(static_cast<int>(i), local, i + 1 == b.parts_.size());
            world_->updateSingleAabb(b.body_.get());
        } else {
            b.dirty_ = true; // a lone shape that moved off-centre needs a compound: rebuilt next step
            structure_dirty_ = true;
        }
    }
}

void PhysicsWorld::write_poses_after_step() {
    for (Rigidbody* b : write_order_) {
        if (!b->in_world_ || b->is_kinematic_) continue;
        // A sleeping body has not moved since it was last written.
        if (b->body_->getActivationState() == ISLAND_SLEEPING &&
            b->transform().pose_version() == b->synced_pose_) {
            continue;
        }
        const btTransform& p = b->body_->getWorldTransform();
        b->transform().set_position_and_rotation(glm_of(p.getOrigin()), glm_of(p.getRotation()));
    }
    for (Rigidbody* b : bodies_) {
        b->synced_pose_ = b->transform().pose_version();
        for (Collider* c : b->parts_) c->synced_pose_ = c->game_object().transform().pose_version();
    }
}
