// The one seeded source of randomness, so that a headless run with the same seed repeats exactly.
#pragma once

#include "platform/core/Math.h"

#include <array>
#include <cstdint>

class Random {
  public:
    static void seed(std::uint64_t seed);
    /// Uniform in [0, 1).
    static float value();
    /// Uniform in [min, max].
    static float range(float min, float max);
    /// Uniform integer in [min, max) (max excluded); min when max <= min.
    static int range(int min, int max);
    static Vec3 inside_unit_sphere();
    static Vec2 inside_unit_circle();
    static Vec3 on_unit_sphere();
    static std::uint64_t next_u64();
    /// Back to the state of a fresh process.
    static void reset();

    /// The generator's whole state, for checksums and for putting a state back.
    using State = std::array<std::uint64_t, 4>;
    static State state();
    static void set_state(const State& state);

  private:
    static constexpr std::uint64_t k_start_state[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull,
                                                       0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
    static inline std::uint64_t state_[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull,
                                             0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
};
