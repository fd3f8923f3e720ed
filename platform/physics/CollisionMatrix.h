// Which physics layers (0-31) collide with which: one static table, all pairs on by default.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

class CollisionMatrix {
  public:
    /// Whether objects on layers a and b collide (and meet as trigger pairs).
    static bool collides(int a, int b);
    /// Sets the pair both ways. Takes effect for bodies added or changed afterwards and for every
    /// body at the next physics step.
    static void set(int a, int b, bool collide);
    /// The layers that layer `layer` collides with, as a bit mask.
    static std::uint32_t mask(int layer);
    /// Every pair collides again.
    static void reset();
    /// Fills the table from a settings section: {"ignore": [[a, b], ...]}. Malformed entries are skipped.
    static void load(const nlohmann::json& section);
    /// Grows whenever the table changes, so worlds can refresh their filters.
    static std::uint64_t version() { return version_; }

  private:
    static std::uint32_t rows_[32];
    static inline std::uint64_t version_ = 0;
};
