// A marker scenes may carry on pedestrians' ragdoll doubles; it has no fields and no behaviour.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class PedstrianRagController : public Behaviour<PedstrianRagController> {
  public:
    static void describe(Describe<PedstrianRagController>& /*d*/) {}
};
