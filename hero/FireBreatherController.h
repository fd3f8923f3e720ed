// A weapon that fires for as long as it is switched on (its launcher's interval sets the rate).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/kits/Launcher.h"

class FireBreatherController : public Behaviour<FireBreatherController> {
  public:
    Ref<Launcher> gun;

    static void describe(Describe<FireBreatherController>& d) { MH_FIELDS(d, gun); }

  protected:
    void update() override { gun->shoot(); }
};
