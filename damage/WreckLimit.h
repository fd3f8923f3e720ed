// On a death effect that stays in the world (a tank's blast with its wreck): how many copies of
// it the scene keeps at once. Past that number the oldest wreck out of the camera's view is taken
// away and its copy plays the new death, so a long fight neither fills the streets with wrecks
// nor clones a new one for every kill. While all of them are in view a new one is made instead,
// up to twice the number; past that the oldest is taken even in view.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <cstdint>

class WreckLimit : public Behaviour<WreckLimit> {
  public:
    /// Wrecks of this template kept in the world at once (at least 1).
    std::int32_t kept = 6;

    static void describe(Describe<WreckLimit>& d) {
        d.field("kept", &WreckLimit::kept, field_range::between(1.0, 1000.0));
    }
};
