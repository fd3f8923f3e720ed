// How the wave table sets the hero's hit points without knowing the damage model: the hero's
// hit-point component implements this, and the table hands it the level's total before play.
#pragma once

#include <cstdint>

class HitPointTotal {
  public:
    virtual ~HitPointTotal() = default;
    /// The full hit points the component starts the level with.
    virtual void set_hit_point_total(std::int32_t total) = 0;
};
