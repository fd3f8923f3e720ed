// How deep two convex shapes overlap, for Bullet's narrow phase. A trigger only asks whether
// something is inside it, never how to push it out, yet a limb or a body deep inside a trigger
// volume sends Bullet's general penetration search (expanding polytopes) round its loop every
// step. For shapes marked as a trigger's the answer comes from one axis instead: the line between
// the two shapes' centres, with both witness points on the shapes' surfaces, so a contact point
// is still made and kept as before. Every other pair goes to Bullet's own solver.
#pragma once

#include <BulletCollision/NarrowPhaseCollision/btConvexPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

class btCollisionShape;

class TriggerDepthSolver : public btConvexPenetrationDepthSolver {
  public:
    /// Marks (or unmarks) a shape as a trigger's: its overlaps take the one-axis answer.
    static void mark_trigger_shape(btCollisionShape& shape, bool trigger);
    static bool is_trigger_shape(const btCollisionShape& shape);

    bool calcPenDepth(btSimplexSolverInterface& simplex, const btConvexShape* a, const btConvexShape* b,
                      const btTransform& to_a, const btTransform& to_b, btVector3& axis, btVector3& on_a,
                      btVector3& on_b, btIDebugDraw* debug) override;

  private:
    btGjkEpaPenetrationDepthSolver general_;
};
