// How a level went: what the results card of the success and failure dialogs shows and what is
// kept as the best result of a level at a difficulty.
//
// Stars (one to three for a won level, none for a lost one):
// - one for winning;
// - one for health left above a third: 3 x hit points left > HP of the form in play;
// - one for a time under the level's par (k_par_seconds): play time strictly below it.
#pragma once

#include <array>
#include <cstdint>

struct LevelResult {
    /// Par time per level index 0-6, seconds of play (from the start of play to the goal).
    static constexpr std::array<int, 7> k_par_seconds = {60, 90, 100, 120, 150, 150, 360};

    int level = 0;
    int kills = 0;
    int goal = 0;
    /// Play time in tenths of a second (what is stored and compared).
    int tenths = 0;
    int points = 0;
    /// Health left in percent of the form's HP, 0-100.
    int health_percent = 0;
    int stars = 0;

    /// The par of a level index in tenths of a second, or 0 for a level without one.
    static int par_tenths(int level);
    /// The star rule above.
    static int stars_for(bool won, int hp_left, int hp_max, int tenths, int par_tenths);
    /// Better than `other` as a best result: more stars, then a shorter time, then more health.
    bool better_than(const LevelResult& other) const;
};
