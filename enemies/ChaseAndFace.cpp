/*
 * Each call measures the distance afresh, height included, and switches the agent off to stand or
 * on to chase.
 */
#include "enemies/ChaseAndFace.h"

#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"

void chase_and_face(Transform& self, NavMeshAgent& agent, const Transform& target, float stop_distance) {
    const Vec3 goal = target.position();
    const Vec3 own = self.position();
    if (glm::distance(own, goal) < stop_distance) {
        agent.set_enabled(false);
        self.look_at(Vec3(goal.x, own.y, goal.z));
    } else {
        agent.set_enabled(true);
    }
    // Tested after the switch above, so a standing agent is given no destination.
    if (agent.is_active_and_enabled()) agent.set_destination(goal);
}
