// A marker scenes may carry on explosion objects; it has no fields and no behaviour.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class TempExlosionDemo : public Behaviour<TempExlosionDemo> {
  public:
    static void describe(Describe<TempExlosionDemo>& /*d*/) {}
};
