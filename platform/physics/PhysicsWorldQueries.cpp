// The physics world's queries (rays, sphere casts, sphere overlaps) and its debug outlines.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsConvert.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

using namespace physics_detail;

namespace {
struct LineCollector : btIDebugDraw {
    std::vector<DebugLine>* out = nullptr;
    int mode = DBG_DrawWireframe | DBG_DrawConstraints | DBG_DrawConstraintLimits;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        out->push_back({glm_of(from), glm_of(to), Color(color.x(), color.y(), color.z(), 1.0f)});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode = m; }
    int getDebugMode() const override { return mode; }
};

} // namespace

// [Queries]

bool PhysicsWorld::accepts(const Collider* c, std::uint32_t layer_mask,
                           QueryTriggerInteraction triggers) const {
    if (!c) return false;
    if (!(layer_mask & layer_bit(c->game_object().layer()))) return false;
    if (c->is_trigger_) {
        if (triggers == QueryTriggerInteraction::Ignore) return false;
        if (triggers == QueryTriggerInteraction::UseGlobal && !queries_hit_triggers) return false;
    }
    return true;
}

namespace {
struct QueryFilter {
    const PhysicsWorld* world;
    std::uint32_t mask;
    QueryTriggerInteraction triggers;
};

// Broadphase test of the queries: our proxies' filter masks hold the collision matrix, which says
// nothing about queries, so only the layer of a single-collider object is checked here; the
// colliders of a body are checked one by one when they are hit.
bool query_needs(const btBroadphaseProxy* proxy, std::uint32_t mask) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == k_owner_collider)
        return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
    return o->getUserIndex() == k_owner_body && proxy->m_collisionFilterMask != 0; // a body without colliders
}

int child_of(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}
} // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance,
                           std::uint32_t layer_mask, QueryTriggerInteraction triggers) {
    sync_structure();
    const Vec3 dir = math::safe_normalize(direction);
    if (dir == Vec3(0.0f) || !(max_distance > 0.0f)) return false;
    const float length = std::min(max_distance, k_max_query_distance);
    struct Closest : btCollisionWorld::RayResultCallback {
        bool needsCollision(btBroadphaseProxy* proxy) const override { return query_needs(proxy, mask); }
        const PhysicsWorld* w;
        std::uint32_t mask;
        QueryTriggerInteraction trig;
        Collider* best = nullptr;
        btVector3 normal;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
            Collider* c = w->collider_of(r.m_collisionObject, child_of(r.m_localShapeInfo));
            if (!w->accepts(c, mask, trig)) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
            normal = normal_in_world
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } cb;
    cb.w = this;
    cb.mask = layer_mask;
    cb.trig = triggers;
    const btVector3 from = bt(origin);
    const btVector3 to = bt(origin + dir * length);
    world_->rayTest(from, to, cb);
    if (!cb.best) return false;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = math::safe_normalize(glm_of(cb.normal));
    hit.collider = cb.best;
    hit.rigidbody = cb.best->attached_;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(Vec3 origin, Vec3 direction, float max_distance,
                                                  std::uint32_t layer_mask,
                                                  QueryTriggerInteraction triggers) {
    sync_structure();
    std::vector<RaycastHit> out;
    const Vec3 dir = math::safe_normalize(direction);
    if (dir == Vec3(0.0f) || !(max_distance > 0.0f)) return out;
    const float length = std::min(max_distance, k_max_query_distance);
    struct All : btCollisionWorld::RayResultCallback {
        bool needsCollision(btBroadphaseProxy* proxy) const override { return query_needs(proxy, mask); }
        const PhysicsWorld* w;
        std::uint32_t mask;
        QueryTriggerInteraction trig;
        Vec3 origin, dir;
        float length;
        std::vector<RaycastHit>* out;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
            Collider* c = w->collider_of(r.m_collisionObject, child_of(r.m_localShapeInfo));
            if (!w->accepts(c, mask, trig)) return m_closestHitFraction;
            const float d = r.m_hitFraction * length;
            const btVector3 n =
                normal_in_world ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            for (RaycastHit& h : *out) {
                if (h.collider == c) {
                    if (d < h.distance)
                        h = {origin + dir * d, math::safe_normalize(glm_of(n)), d, c, h.rigidbody};
                    return m_closestHitFraction;
                }
            }
            out->push_back({origin + dir * d, math::safe_normalize(glm_of(n)), d, c, c->attached_});
            return m_closestHitFraction;
        }
    } cb;
    cb.w = this;
    cb.mask = layer_mask;
    cb.trig = triggers;
    cb.origin = origin;
    cb.dir = dir;
    cb.length = length;
    cb.out = &out;
    world_->rayTest(bt(origin), bt(origin + dir * length), cb);
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance ||
               (a.distance == b.distance && a.collider->serial() < b.collider->serial());
    });
    return out;
}

bool PhysicsWorld::sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float max_distance,
                               std::uint32_t layer_mask, QueryTriggerInteraction triggers) {
    sync_structure();
    const Vec3 dir = math::safe_normalize(direction);
    if (dir == Vec3(0.0f) || !(max_distance > 0.0f) || !(radius > 0.0f)) return false;
    const float length = std::min(max_distance, k_max_query_distance);
    struct Closest : btCollisionWorld::ConvexResultCallback {
        bool needsCollision(btBroadphaseProxy* proxy) const override { return query_needs(proxy, mask); }
        const PhysicsWorld* w;
        std::uint32_t mask;
        QueryTriggerInteraction trig;
        Collider* best = nullptr;
        btVector3 normal, point;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
            Collider* c = w->collider_of(r.m_hitCollisionObject, child_of(r.m_localShapeInfo));
            if (!w->accepts(c, mask, trig)) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            best = c;
            point = r.m_hitPointLocal; // Bullet passes the world point here
            normal = normal_in_world
                         ? r.m_hitNormalLocal
                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } cb;
    cb.w = this;
    cb.mask = layer_mask;
    cb.trig = triggers;
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), bt(origin));
    const btTransform to(btQuaternion::getIdentity(), bt(origin + dir * length));
    world_->convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.best) return false;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = glm_of(cb.point);
    hit.normal = math::safe_normalize(glm_of(cb.normal));
    hit.collider = cb.best;
    hit.rigidbody = cb.best->attached_;
    return true;
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(Vec3 center, float radius, std::uint32_t layer_mask,
                                                    QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    overlap_sphere(center, radius, out, layer_mask, triggers);
    return out;
}

std::size_t PhysicsWorld::overlap_sphere(Vec3 center, float radius, std::vector<Collider*>& out,
                                         std::uint32_t layer_mask, QueryTriggerInteraction triggers) {
    sync_structure();
    out.clear();
    if (!(radius > 0.0f)) return 0;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    struct Touching : btCollisionWorld::ContactResultCallback {
        bool needsCollision(btBroadphaseProxy* proxy) const override { return query_needs(proxy, mask); }
        const PhysicsWorld* w;
        const btCollisionObject* probe;
        std::uint32_t mask;
        QueryTriggerInteraction trig;
        std::vector<Collider*>* out;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (cp.getDistance() > 0.0f) return 0;
            const bool first_is_probe = w0->getCollisionObject() == probe;
            const btCollisionObject* obj =
                first_is_probe ? w1->getCollisionObject() : w0->getCollisionObject();
            Collider* c = w->collider_of(obj, first_is_probe ? index1 : index0);
            if (w->accepts(c, mask, trig) && std::find(out->begin(), out->end(), c) == out->end())
                out->push_back(c);
            return 0;
        }
    } cb;
    cb.w = this;
    cb.probe = &probe;
    cb.mask = layer_mask;
    cb.trig = triggers;
    cb.out = &out;
    world_->contactTest(&probe, cb);
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    return out.size();
}

// [Debug]

void PhysicsWorld::debug_lines(std::vector<DebugLine>& out) {
    sync_structure();
    LineCollector drawer;
    drawer.out = &out;
    world_->setDebugDrawer(&drawer);
    world_->debugDrawWorld();
    world_->setDebugDrawer(nullptr);
}
