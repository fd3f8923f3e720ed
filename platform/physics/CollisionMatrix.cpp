/*
 * Holds which layers collide as one 32-bit row per layer, where bit b of row a stands for the
 * pair. Both load overloads start from reset() and clear the listed pairs through set(), so
 * ignores from an earlier load don't survive.
 */
#include "platform/physics/CollisionMatrix.h"

#include "platform/core/JsonNumber.h"
#include "platform/core/LayerNames.h"

#include <nlohmann/json.hpp>

std::uint32_t CollisionMatrix::rows_[32] = {
    ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
    ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
};

namespace {
bool valid(int layer) {
    // Also keeps the shifts by a layer number below the 32-bit width.
    return layer >= 0 && layer < 32;
}
} // namespace

bool CollisionMatrix::collides(int a, int b) {
    if (!valid(a) || !valid(b)) return false;
    return (rows_[a] >> b) & 1u;
}

void CollisionMatrix::set(int a, int b, bool collide) {
    if (!valid(a) || !valid(b)) return;
    if (collide) {
        // Both rows change together to keep the table symmetric: for layers 3 and 5, bit 5 of row
        // 3 and bit 3 of row 5.
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    } else {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    }
    // Grows even when the bits already had this value.
    ++version_;
}

std::uint32_t CollisionMatrix::mask(int layer) {
    return valid(layer) ? rows_[layer] : 0u;
}

void CollisionMatrix::reset() {
    for (auto& row : rows_) row = ~0u;
    ++version_;
}

void CollisionMatrix::load(const nlohmann::json& section) {
    reset();
    if (!section.is_object()) return;
    auto it = section.find("ignore");
    if (it == section.end() || !it->is_array()) return;
    for (const auto& pair : *it) {
        // A layer beyond int (4294967296) must not wrap round to a real layer.
        int a = -1, b = -1;
        // The size is checked before pair[0] and pair[1] are read.
        if (pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() &&
            pair[1].is_number_integer() && json_number::to_int(pair[0], a) &&
            json_number::to_int(pair[1], b)) {
            set(a, b, false);
        }
    }
}

void CollisionMatrix::load(const LayerNames& layers) {
    reset();
    for (const auto& [a, b] : layers.ignored_pairs()) set(a, b, false);
}

bool CollisionMatrix::load_content(std::string& error) {
    std::string why;
    const std::shared_ptr<const LayerNames> layers = LayerNames::current(why);
    // Runs before the error check, so the old table is replaced even on failure.
    load(*layers);
    if (why.empty()) return true;
    error = why;
    return false;
}
