// A lifetime: removes its object lifeTime seconds (game time) after its first frame, so spawned
// effects and wrecks clean up after themselves; a pause holds the countdown.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class DestroyObject : public Behaviour<DestroyObject> {
  public:
    /// Seconds the object lives.
    float lifeTime = 0.0f;

    static void describe(Describe<DestroyObject>& d) { MH_FIELDS(d, lifeTime); }

  protected:
    void start() override { destroy(game_object(), lifeTime); }
};
