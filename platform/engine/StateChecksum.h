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
    /// What the checksum covers, as text: one line per object (its path, pose and velocities
    /// with exact float bits) and one per component's fields, so that two runs whose checksums
    /// differ can be diffed to the first value that parted (MH_CHECKSUM_DETAIL, see GameApp).
    static std::string describe(const Scene& scene);
};
