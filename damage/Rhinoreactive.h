// A marker scenes may carry on explosion objects; it has no fields and no behaviour.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class Rhinoreactive : public Behaviour<Rhinoreactive> {
  public:
    static void describe(Describe<Rhinoreactive>& /*d*/) {}
};
