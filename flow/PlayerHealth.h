// How the level flow reads the hero's health for a level's result, and lets it regrow on an easier
// level, without knowing the damage model: the hit-point component of the hero (and of the dragon)
// implements this.
#pragma once

#include <cstdint>

class PlayerHealth {
  public:
    virtual ~PlayerHealth() = default;
    /// Hit points left (never below 0).
    virtual std::int32_t health_left() const = 0;
    /// The full hit points of the level.
    virtual std::int32_t health_full() const = 0;
    /// Regrows `share_per_second` of the full hit points per second over `seconds`, once
    /// `quiet_seconds` have passed since the last hit; never above the full hit points, never for a
    /// dead or switched-off component.
    virtual void regrow(float share_per_second, float quiet_seconds, float seconds) = 0;
};
