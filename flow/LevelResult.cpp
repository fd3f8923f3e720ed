/*
 * Turns the numbers of a finished level into stars and ranks two results against each other.
 */
#include "flow/LevelResult.h"

int LevelResult::par_tenths(int level) {
    if (level < 0 || level >= static_cast<int>(k_par_seconds.size())) return 0;
    return k_par_seconds[static_cast<std::size_t>(level)] * 10;
}

int LevelResult::stars_for(bool won, int hp_left, int hp_max, int tenths, int par) {
    if (!won) return 0;
    int stars = 1;
    // Multiplying in 64 bits cannot overflow; with 100 full, 34 left earns the star (102 > 100)
    // and 33 does not.
    if (hp_max > 0 && static_cast<long long>(hp_left) * 3 > hp_max) ++stars;
    if (par > 0 && tenths < par) ++stars;
    return stars;
}

bool LevelResult::better_than(const LevelResult& other) const {
    if (stars != other.stars) return stars > other.stars;
    if (tenths != other.tenths) return tenths < other.tenths;
    return health_percent > other.health_percent;
}
