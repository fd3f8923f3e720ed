// The chase of the tanks and helicopters: the agent heads for the target, and within the stopping
// distance it stands and the body turns to face the target about the vertical axis only (the hero
// above or below does not tip it).
#pragma once

class NavMeshAgent;
class Transform;

void chase_and_face(Transform& self, NavMeshAgent& agent, const Transform& target, float stop_distance);
