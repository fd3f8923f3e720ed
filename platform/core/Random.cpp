/*
 * Generates random numbers from one static 256-bit state shared by all callers. Each helper draws
 * through next_u64, so the order and number of calls decide every later result.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace {
// Advances x itself, so the four calls in seed give different words and even seed 0 leaves a
// non-zero state.
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must lie in 1..63, since a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
} // namespace

void Random::seed(std::uint64_t seed) {
    for (auto& s : state_) s = splitmix(seed);
}

// xoshiro256**: fast, good quality, and the same sequence on every platform.
std::uint64_t Random::next_u64() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

Random::State Random::state() {
    return {state_[0], state_[1], state_[2], state_[3]};
}

// A state of four zeros would produce zeros for ever.
void Random::set_state(const State& state) {
    for (std::size_t i = 0; i < 4; ++i) state_[i] = state[i];
}

float Random::value() {
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, below 1.
    return static_cast<float>(next_u64() >> 40) * (1.0f / 16777216.0f);
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Subtracting in 64 bits keeps the span of a full int range from overflowing.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(next_u64() % span));
}

Vec3 Random::inside_unit_sphere() {
    for (;;) {
        const Vec3 v(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        // Rejecting the cube's corners keeps the density even, at the price of a varying number of
        // draws.
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

Vec2 Random::inside_unit_circle() {
    for (;;) {
        const Vec2 v(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

Vec3 Random::on_unit_sphere() {
    for (;;) {
        const Vec3 v = inside_unit_sphere();
        const float len = std::sqrt(glm::dot(v, v));
        if (len > 1e-3f) return v / len;
    }
}

void Random::reset() {
    for (int i = 0; i < 4; ++i) state_[i] = k_start_state[i];
}
