// One 64-bit number for the simulation state of the running scene, so that two runs can be
// compared frame by frame: object transforms, body velocities, animator states, parameters and
// times, every component's registered fields, the registered statics, game time and the random
// source. Same build, same seed, same inputs: the same numbers.
#pragma once

#include <cstdint>
#include <string>

class Scene;

class StateChecksum {
  public:
    static std::uint64_t of(const Scene& scene);
    /// 16 lower-case hex digits.
    static std::string hex(std::uint64_t value);
};
