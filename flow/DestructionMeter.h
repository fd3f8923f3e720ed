// How the level flow reads the destruction points of a level's run for its result without knowing
// the wanted meter: the meter implements this.
#pragma once

#include <cstdint>

class DestructionMeter {
  public:
    virtual ~DestructionMeter() = default;
    /// Destruction points of this level's run.
    virtual std::int32_t destruct_points() const = 0;
};
