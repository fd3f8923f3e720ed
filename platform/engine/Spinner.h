// Turns its object steadily: a small moving part for menus and the engine's own demo scenes.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class Spinner : public Behaviour<Spinner> {
  public:
    /// Turn rate about `axis` (local), degrees per second of game time.
    float degrees_per_second = 45.0f;
    Vec3 axis{0.0f, 1.0f, 0.0f};

    static void describe(Describe<Spinner>& d) { MH_FIELDS(d, degrees_per_second, axis); }

    void update() override;
};
