// A marker scenes may carry on explosion objects; it has no fields and no behaviour.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class MyExplosiononPlayer : public Behaviour<MyExplosiononPlayer> {
  public:
    static void describe(Describe<MyExplosiononPlayer>& /*d*/) {}
};
