// Continuous collision for fast bodies: once the solver has set a step's velocities (pushes and
// hits of this very step included), a body that would move farther than its own half thickness
// sweeps a sphere along that motion against the static colliders (the streets, buildings, walls)
// and is moved only as far as the first surface it meets instead of into or through it. Its
// velocity stays: the next step meets the surface as a contact at full speed (a bounce, an
// impact hard enough to break a prop). Slow bodies cost one comparison.
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/PhysicsConvert.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

using namespace physics_detail;

namespace {
// The first static, solid collider the body's layers collide with along the sweep.
struct StaticSweep : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self = nullptr;
    btVector3 sweep{0, 0, 0};
    btVector3 normal{0, 1, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask) ||
            !(m_collisionFilterGroup & proxy->m_collisionFilterMask))
            return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && o->getUserIndex() == k_owner_collider && !(o->getUserIndex2() & k_flag_trigger) &&
               o->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        btVector3 n = normal_in_world
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(sweep) > 0.0f) n = -n; // at first contact the surface faces against the sweep
        m_closestHitFraction = r.m_hitFraction;
        normal = n;
        return r.m_hitFraction;
    }
};
class SweptWorld : public btDiscreteDynamicsWorld {
  public:
    SweptWorld(btCollisionDispatcher& dispatcher, btBroadphaseInterface& broadphase,
               btConstraintSolver& solver, btCollisionConfiguration& config, void (*hook)(void*, float, bool),
               void* user)
        : btDiscreteDynamicsWorld(&dispatcher, &broadphase, &solver, &config), hook_(hook), user_(user) {}

  protected:
    void integrateTransforms(btScalar step) override {
        hook_(user_, step, false);
        btDiscreteDynamicsWorld::integrateTransforms(step);
        hook_(user_, step, true);
    }

  private:
    void (*hook_)(void*, float, bool);
    void* user_;
};
} // namespace

std::unique_ptr<btDiscreteDynamicsWorld>
physics_detail::make_swept_world(btCollisionDispatcher& dispatcher, btBroadphaseInterface& broadphase,
                                 btConstraintSolver& solver, btCollisionConfiguration& config,
                                 void (*hook)(void*, float, bool), void* user) {
    return std::make_unique<SweptWorld>(dispatcher, broadphase, solver, config, hook, user);
}

void PhysicsWorld::around_integrate(void* world, float step, bool integrated) {
    auto& self = *static_cast<PhysicsWorld*>(world);
    if (!integrated) {
        self.stop_fast_bodies_at_static_colliders(step);
        return;
    }
    // The shortened motion is done: the bodies go on with the velocities the solver gave them.
    for (const SweptBody& s : self.swept_) s.body->body_->setLinearVelocity(bt(s.velocity));
    self.swept_.clear();
}

void PhysicsWorld::stop_fast_bodies_at_static_colliders(float step) {
    swept_.clear();
    for (Rigidbody* b : bodies_) {
        if (!b->in_world_ || b->is_kinematic_ || !(b->sweep_radius_ > 0.0f)) continue;
        btRigidBody& body = *b->body_;
        if (!body.isActive()) continue;
        const float reach = b->sweep_radius_;
        const btVector3 given = body.getLinearVelocity();
        for (int i = 0; i < k_max_body_sweeps; ++i) {
            const btVector3 v = body.getLinearVelocity();
            const btVector3 motion = v * step;
            if (motion.length2() <= reach * reach) break;
            const btTransform& pose = body.getWorldTransform();
            const btVector3 from = pose * bt(b->sweep_centre_);
            StaticSweep cb;
            cb.self = &body;
            cb.sweep = motion;
            const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
            cb.m_collisionFilterGroup = proxy->m_collisionFilterGroup;
            cb.m_collisionFilterMask = proxy->m_collisionFilterMask;
            btSphereShape sphere(reach);
            world_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), from + motion), cb, 0.0f);
            if (!cb.hasHit()) break;
            const btVector3 n = cb.normal.normalized();
            const float into = v.dot(n);
            if (into >= 0.0f) break;
            // Keep the motion along the surface; of the motion into it keep what reaches it.
            body.setLinearVelocity(v + n * ((cb.m_closestHitFraction - 1.0f) * into));
        }
        if (body.getLinearVelocity() != given) swept_.push_back({b, glm_of(given)});
    }
}
