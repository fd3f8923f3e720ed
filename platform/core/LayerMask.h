// A set of layers (bit n = layer n), as used by physics queries, cameras and the navmesh build.
// Scene data writes a number (-1 = every layer) or a list of layer names and numbers:
// "GroundLayer": ["Default", "Ground"].
#pragma once

#include <cstdint>

struct LayerMask {
    std::uint32_t bits = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t b) : bits(b) {}
    constexpr operator std::uint32_t() const { return bits; }
    constexpr bool contains(int layer) const {
        return layer >= 0 && layer < 32 && (bits >> static_cast<unsigned>(layer)) & 1u;
    }
    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.bits == b.bits; }
};
