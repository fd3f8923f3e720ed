// A pedestrian's controller as a blast sees it: it falls over as a ragdoll. Its own interface, so
// that a blast tells a walking pedestrian from a knocked-down double (which has a knockdown of its
// own) without knowing either type.
#pragma once

#include "damage/BlastRagdoll.h"

class PedestrianRagdoll : public BlastRagdoll {};
