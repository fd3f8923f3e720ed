// The destruction points an object is worth: an explosion that reaches it calls CallWanted.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class WantedCaller : public Behaviour<WantedCaller> {
  public:
    /// Points this object is worth.
    float wantedValue = 0.0f;

    /// Adds wantedValue to the level's meter.
    void CallWanted();

    static void describe(Describe<WantedCaller>& d) {
        MH_FIELDS(d, wantedValue);
        MH_METHODS(d, CallWanted);
    }
};
