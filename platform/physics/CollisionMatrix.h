// Which physics layers (0-31) collide with which: one static table, all pairs on by default.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

class LayerNames;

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
    /// Fills the table from a layer table's "ignore" pairs (every other pair collides).
    static void load(const LayerNames& layers);
    /// Fills the table from the current content folder's layers.json; false (and every pair
    /// colliding, `error` set) when that file cannot be read. The game does this at start.
    static bool load_content(std::string& error);
    /// Grows whenever the table changes, so worlds can refresh their filters.
    static std::uint64_t version() { return version_; }

  private:
    static std::uint32_t rows_[32];
    static inline std::uint64_t version_ = 0;
};
