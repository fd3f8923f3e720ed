// The start gate's own part: once tapped, the gate (the play button, or the panel it sits on)
// goes away, since starting play does not hide it.
#pragma once

#include "platform/core/Behaviour.h"

class StartGate : public Behaviour<StartGate> {
  public:
    /// What to hide; this object when unset.
    Ref<GameObject> gate;

    /// Bound to the play button after GameManager.StartGame.
    void Hide();

    static void describe(Describe<StartGate>& d) {
        MH_FIELDS(d, gate);
        MH_METHODS(d, Hide);
    }
};
