#include "platform/physics/TriggerDepthSolver.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>

namespace {
// A shape's user index while it belongs to a trigger. Nothing else of ours sets shape indices.
constexpr int k_trigger_shape = 0x7467; // "tg"
} // namespace

void TriggerDepthSolver::mark_trigger_shape(btCollisionShape& shape, bool trigger) {
    shape.setUserIndex(trigger ? k_trigger_shape : -1);
}

bool TriggerDepthSolver::is_trigger_shape(const btCollisionShape& shape) {
    return shape.getUserIndex() == k_trigger_shape;
}

bool TriggerDepthSolver::calcPenDepth(btSimplexSolverInterface& simplex, const btConvexShape* a,
                                      const btConvexShape* b, const btTransform& to_a,
                                      const btTransform& to_b, btVector3& axis, btVector3& on_a,
                                      btVector3& on_b, btIDebugDraw* debug) {
    if (!is_trigger_shape(*a) && !is_trigger_shape(*b))
        return general_.calcPenDepth(simplex, a, b, to_a, to_b, axis, on_a, on_b, debug);
    // Bullet asks only once it has found the shapes' cores overlapping, so the shapes overlap
    // along every axis; the centre line is the one taken (straight up when the centres meet).
    btVector3 d = to_b.getOrigin() - to_a.getOrigin();
    if (d.length2() < SIMD_EPSILON) d.setValue(0, 1, 0);
    d.normalize();
    // A's farthest point towards B and B's farthest point back towards A, margins included.
    const btVector3 deepest_a = to_a(a->localGetSupportVertexNonVirtual(d * to_a.getBasis()));
    const btVector3 deepest_b = to_b(b->localGetSupportVertexNonVirtual(-d * to_b.getBasis()));
    const btScalar depth = (deepest_a - deepest_b).dot(d);
    if (!(depth > SIMD_EPSILON))
        return general_.calcPenDepth(simplex, a, b, to_a, to_b, axis, on_a, on_b, debug);
    // As Bullet's own answer: B's witness is A's moved back along the axis by the depth, the
    // axis from A's witness to B's.
    on_a = deepest_a;
    on_b = deepest_a - d * depth;
    axis = -d;
    return true;
}
