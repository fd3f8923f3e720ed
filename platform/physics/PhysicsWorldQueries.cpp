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
// Adapter through which Bullet hands over its debug drawing: each segment is appended to `out` as
// an opaque coloured line, while contact points, texts and warnings are dropped. `out` belongs to
// the caller and must be set before drawing, because drawLine does not check it.
struct LineCollector : btIDebugDraw {
    std::vector<DebugLine>* out = nullptr;
    // These bits select what debugDrawWorld emits: shape outlines plus joints and their limits.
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
    // A null collider is refused here, so the result callbacks can pass on whatever collider_of
    // gives them.
    if (!c) return false;
    if (!(layer_mask & layer_bit(c->game_object().layer()))) return false;
    // Ignore refuses triggers outright and UseGlobal leaves it to queries_hit_triggers; with any
    // other option the trigger is accepted whatever that flag says.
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
    // The filter group of a single-collider object is read as its layer bit: a group of 0b0010
    // against a mask of 0b0100 gives 0, and the object is skipped.
    if (o->getUserIndex() == k_owner_collider)
        return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
    // A body passes whatever the mask says, since its colliders may sit on different layers;
    // accepts() settles each one on a hit. Objects with neither owner index are never tested.
    return o->getUserIndex() == k_owner_body && proxy->m_collisionFilterMask != 0; // a body without colliders
}

// The index of the compound part that was hit travels in m_triangleIndex; -1 means the result
// carries no shape info.
int child_of(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// [Ray traversal]
// Bullet's ray test against convex shapes (a subsimplex or GJK convex cast) loses precision on
// large shapes: rays cast 0.1 m above a 400 m ground box went through it or stopped short.
// Boxes, alone or as parts of a compound, are therefore tested exactly here (a slab test in the
// box's frame); every other shape still goes through Bullet's own per-shape ray test.

/// Where the segment from -> to (box frame) enters the box of half extents `half`: the fraction
/// along the segment and the box-frame normal of the face entered. A segment that starts inside
/// the box does not hit it, as with the other shapes.
bool ray_box(const btVector3& half, const btVector3& from, const btVector3& to, btScalar& fraction,
             btVector3& normal) {
    // For example, half extents of 1 with a segment from (-3, 0, 0) to (1, 0, 0) give d.x = 4, t0
    // = 2/4 and t1 = 4/4, so the fraction is 0.5 and the normal (-1, 0, 0).
    const btVector3 d = to - from;
    // [enter, leave] is the stretch of the segment inside all slabs handled so far. Starting from
    // [0, 1] rules out boxes behind the start or beyond the end, since for them enter passes
    // leave.
    btScalar enter = 0.0f, leave = 1.0f;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to this pair of faces never crosses them, so it only has to start
        // between them. Dividing by zero below would give infinities, or NaN for a start exactly
        // on a face.
        if (d[i] == 0.0f) {
            if (from[i] < -half[i] || from[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - from[i]) / d[i], t1 = (half[i] - from[i]) / d[i];
        // Travelling towards the negative side meets the positive face first; the swap keeps t0 as
        // the entry and t1 as the exit.
        if (t0 > t1) std::swap(t0, t1);
        // The comparison is strict, so a start exactly on a face leaves axis at -1, and when two
        // axes tie on an edge the lower one supplies the normal.
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false; // starts inside (or on) the box
    fraction = enter;
    normal = btVector3(0.0f, 0.0f, 0.0f);
    // The entered face looks back along the travel: moving towards +x enters through the -x face.
    normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

// Visits the objects the broadphase finds along the ray and reports hits to `result`. process()
// filters an object and shape() walks down its shape tree, testing boxes with ray_box and leaving
// other leaf shapes to Bullet. ray_test must fill in every member, and the direction fields of the
// base class, before the traversal starts.
struct RayTraversal : btBroadphaseRayCallback {
    btVector3 from, to;
    btTransform from_pose, to_pose;
    btCollisionWorld::RayResultCallback* result = nullptr;

    /// Hands Bullet's hits on a compound part to `result` under the part's index.
    struct PartForwarder : btCollisionWorld::RayResultCallback {
        btCollisionWorld::RayResultCallback* outer = nullptr;
        int part = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = -1;
            // The part index goes where child_of reads it. `info` lives on this stack frame, so
            // `outer` may use it only during the call.
            info.m_triangleIndex = part;
            // With part -1 the object is not a compound, and the shape info Bullet supplied stays
            // as it is.
            if (part >= 0) r.m_localShapeInfo = &info;
            const btScalar f = outer->addSingleResult(r, normal_in_world);
            // Bullet prunes with this object's own fraction, so it has to follow the outer one: it
            // shrinks when the outer callback keeps only the closest hit and stays put when that
            // one collects all hits.
            m_closestHitFraction = outer->m_closestHitFraction;
            return f;
        }
    };

    void shape(const btCollisionObject* obj, const btCollisionShape* s, const btTransform& pose, int part) {
        if (s->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // A rigid pose keeps ratios along the segment, so the fraction found in the box's
            // frame also holds in the world.
            const btTransform inv = pose.inverse();
            btScalar f = 0.0f;
            btVector3 n;
            // Bullet keeps a box's half extents reduced by the collision margin; adding it back
            // gives the full size of the box.
            if (!ray_box(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin(), inv * from, inv * to,
                         f, n))
                return;
            // At equal distance the hit found first stays. A callback that never lowers its
            // fraction from the initial 1 still loses box hits exactly at the end of the ray.
            if (f >= result->m_closestHitFraction) return;
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = -1;
            info.m_triangleIndex = part;
            // The normal is turned into world space here, which is why addSingleResult is told
            // `true`.
            btCollisionWorld::LocalRayResult r(obj, part >= 0 ? &info : nullptr, pose.getBasis() * n, f);
            result->addSingleResult(r, true);
            return;
        }
        if (s->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* c = static_cast<const btCompoundShape*>(s);
            // Nested compounds keep the index of the outermost child, because that is the one
            // colliders are looked up by: if child 2 is itself a compound, all of its pieces
            // report 2.
            for (int i = 0; i < c->getNumChildShapes(); ++i)
                shape(obj, c->getChildShape(i), pose * c->getChildTransform(i), part >= 0 ? part : i);
            return;
        }
        // Bullet's ray test reads both the flags and the closest fraction from the callback it is
        // given, so the forwarder must start with the values of `result`.
        PartForwarder fw;
        fw.outer = result;
        fw.part = part;
        fw.m_flags = result->m_flags;
        fw.m_closestHitFraction = result->m_closestHitFraction;
        btCollisionWorld::rayTestSingle(from_pose, to_pose, const_cast<btCollisionObject*>(obj), s, pose, fw);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result->m_closestHitFraction == 0.0f) return false; // nothing can come closer
        auto* handle = const_cast<btBroadphaseProxy*>(proxy);   // Bullet's filter takes a mutable proxy
        if (!result->needsCollision(handle)) return true;
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Part -1 marks the object's root shape; an index is assigned only on stepping into a
        // compound.
        shape(obj, obj->getCollisionShape(), obj->getWorldTransform(), -1);
        return true;
    }
};

/// The world's ray test, with boxes tested exactly (see above).
void ray_test(btCollisionWorld& world, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& result) {
    // `from` and `to` must differ, since the direction is divided by its length. The callers
    // return early for a zero direction or a distance that is not positive.
    RayTraversal t;
    t.from = from;
    t.to = to;
    t.from_pose = btTransform(btQuaternion::getIdentity(), from);
    t.to_pose = btTransform(btQuaternion::getIdentity(), to);
    t.result = &result;
    btVector3 dir = to - from;
    // The direction is normalised and the limit is the length, so the broadphase measures its box
    // entries in metres along the ray.
    t.m_lambda_max = dir.length();
    dir /= t.m_lambda_max;
    for (int i = 0; i < 3; ++i) {
        // An axis the ray does not move along gets a huge inverse in place of a division by zero.
        // A ray straight down, (0, -1, 0), ends up with the signs 0, 1, 0.
        t.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
        t.m_signs[i] = t.m_rayDirectionInverse[i] < 0.0f;
    }
    world.getBroadphase()->rayTest(from, to, t);
}
} // namespace

// Shared base of both raycasts, filtering in two stages: needsCollision drops whole objects
// cheaply before any shape test, and accepted() judges the single collider once a hit is known.
struct PhysicsWorld::FilteredRay : btCollisionWorld::RayResultCallback {
    FilteredRay(const PhysicsWorld& world, std::uint32_t layer_mask, QueryTriggerInteraction triggers)
        : w(&world), mask(layer_mask), trig(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return query_needs(proxy, mask); }
    /// The collider a result belongs to, or null when the layer mask or trigger option refuses it.
    Collider* accepted(const btCollisionWorld::LocalRayResult& r) const {
        Collider* c = w->collider_of(r.m_collisionObject, child_of(r.m_localShapeInfo));
        return w->accepts(c, mask, trig) ? c : nullptr;
    }
    // Bullet gives some normals in the object's frame; those are rotated by the object's pose,
    // while the box test already delivers world normals.
    static btVector3 world_normal(const btCollisionWorld::LocalRayResult& r, bool normal_in_world) {
        return normal_in_world ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    }
    const PhysicsWorld* w;
    std::uint32_t mask;
    QueryTriggerInteraction trig;
};

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance,
                           std::uint32_t layer_mask, QueryTriggerInteraction triggers) {
    // Components changed since the last step must reach the Bullet world first, or the query would
    // see the old set of colliders.
    sync_structure();
    const Vec3 dir = math::safe_normalize(direction);
    // Written as a negated comparison so that a NaN distance is refused too.
    if (dir == Vec3(0.0f) || !(max_distance > 0.0f)) return false;
    const float length = std::min(max_distance, k_max_query_distance);
    struct Closest : FilteredRay {
        using FilteredRay::FilteredRay;
        Collider* best = nullptr;
        btVector3 normal;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
            Collider* c = accepted(r);
            // Leaving the fraction unchanged makes a refused collider transparent: whatever lies
            // behind it can still be hit.
            if (!c) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
            normal = world_normal(r, normal_in_world);
            return r.m_hitFraction;
        }
    } cb(*this, layer_mask, triggers);
    const btVector3 from = bt(origin);
    const btVector3 to = bt(origin + dir * length);
    ray_test(*world_, from, to, cb);
    if (!cb.best) return false;
    // The fraction is relative to the capped length: 0.25 of a 40 m ray is 10 m. When nothing was
    // hit, `hit` keeps its former contents.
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
    struct All : FilteredRay {
        using FilteredRay::FilteredRay;
        Vec3 origin, dir;
        float length;
        std::vector<RaycastHit>* out;
        // The closest fraction is never lowered here, so a hit does not cut the ray short and the
        // colliders behind it are reported as well.
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
            Collider* c = accepted(r);
            if (!c) return m_closestHitFraction;
            const float d = r.m_hitFraction * length;
            const btVector3 n = world_normal(r, normal_in_world);
            // One collider can be hit several times, for instance on several triangles of a mesh.
            // It gets a single entry, which keeps the nearest hit.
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
    } cb(*this, layer_mask, triggers);
    cb.origin = origin;
    cb.dir = dir;
    cb.length = length;
    cb.out = &out;
    ray_test(*world_, bt(origin), bt(origin + dir * length), cb);
    // Hits arrive in traversal order, so they are sorted by distance; the serial settles ties, as
    // for two colliders with coplanar faces, and keeps the result repeatable.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance ||
               (a.distance == b.distance && a.collider->serial() < b.collider->serial());
    });
    return out;
}

// The distance is how far the sphere's centre travels, whereas the point lies on the surface hit.
// A sphere of radius 0.5 dropped from 10 m above flat ground reports about 9.5 m and a point at
// ground level.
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
        btVector3 sweep; // the cast direction
        btVector3 normal, point;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
            Collider* c = w->collider_of(r.m_hitCollisionObject, child_of(r.m_localShapeInfo));
            // As with rays, a refused collider does not shorten the sweep.
            if (!w->accepts(c, mask, trig)) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            best = c;
            point = r.m_hitPointLocal; // Bullet passes the world point here
            normal = normal_in_world
                         ? r.m_hitNormalLocal
                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // A sphere thinner than Bullet's collision margin sometimes gets the normal reversed;
            // at first contact the surface always faces against the sweep.
            if (normal.dot(sweep) > 0.0f) normal = -normal;
            return r.m_hitFraction;
        }
    } cb;
    cb.w = this;
    cb.mask = layer_mask;
    cb.trig = triggers;
    cb.sweep = bt(dir);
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

// `out` is emptied even when the radius is refused, so it never holds results of an earlier call.
// Passing the same vector again reuses its storage.
std::size_t PhysicsWorld::overlap_sphere(Vec3 center, float radius, std::vector<Collider*>& out,
                                         std::uint32_t layer_mask, QueryTriggerInteraction triggers) {
    sync_structure();
    out.clear();
    if (!(radius > 0.0f)) return 0;
    btSphereShape sphere(radius);
    // The probe is never added to the world; it and its sphere only have to outlive the
    // contactTest call.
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
            // Bullet also reports points that are close but still apart, with a positive distance;
            // only touching or penetrating ones count as overlap.
            if (cp.getDistance() > 0.0f) return 0;
            // The probe can be on either side of the pair, so the other side supplies both the
            // object and the child index.
            const bool first_is_probe = w0->getCollisionObject() == probe;
            const btCollisionObject* obj =
                first_is_probe ? w1->getCollisionObject() : w0->getCollisionObject();
            Collider* c = w->collider_of(obj, first_is_probe ? index1 : index0);
            // A collider may touch the sphere at several points, but is listed once.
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
    // Sorting by serial makes the order independent of how Bullet walked its pairs.
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    return out.size();
}

// [Debug]

void PhysicsWorld::debug_lines(std::vector<DebugLine>& out) {
    // Lines are appended; what `out` already holds is kept.
    sync_structure();
    LineCollector drawer;
    drawer.out = &out;
    world_->setDebugDrawer(&drawer);
    world_->debugDrawWorld();
    // The drawer lives on this stack frame, so the world must let go of it before returning.
    world_->setDebugDrawer(nullptr);
}
