// Puts what it sits on down onto the ground below it when it appears: the burning wreck a tank or
// a car leaves lies on the street even when it died in the air (kicked up, thrown, held in the
// hero's hand), instead of hanging there as a static box that others then rest on.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/LayerMask.h"

class SettleOnGround : public Behaviour<SettleOnGround> {
  public:
    /// What it may come to lie on: the first static collider straight below on these layers.
    LayerMask GroundLayer = (1u << 0) | (1u << 8);

    /// Moves the object straight down onto the first static surface below its origin, if any.
    void Settle();

    static void describe(Describe<SettleOnGround>& d) {
        MH_FIELDS(d, GroundLayer);
        MH_METHODS(d, Settle);
    }

  protected:
    // On every switch-on: a pooled copy placed again settles again.
    void on_enable() override { Settle(); }
};
