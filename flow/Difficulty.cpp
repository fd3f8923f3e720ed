/*
 * Applies the player's choice to damage and gun intervals. choose writes only the preference
 * store, while damage_taken and interval_factor read in_play_, which a level start copies from the
 * store, so a new choice leaves the running level alone. name supplies the spellings that parse
 * accepts.
 */
#include "flow/Difficulty.h"

#include "platform/core/Component.h"
#include "platform/kits/Launcher.h"
#include "platform/prefs/Prefs.h"

#include <algorithm>
#include <cctype>
#include <cmath>

Difficulty::Level Difficulty::chosen() {
    const int stored = Prefs::get_int(k_key, static_cast<int>(Level::Normal));
    // A stored number outside 0 to 2 counts as Normal, so the cast below yields a declared level.
    if (stored < 0 || stored > 2) return Level::Normal;
    return static_cast<Level>(stored);
}

bool Difficulty::was_chosen() {
    return Prefs::has_key(k_key);
}

void Difficulty::choose(Level level) {
    Prefs::set_int(k_key, static_cast<int>(level));
}

int Difficulty::damage_taken(const Component& target, int damage) {
    if (in_play_ == Level::Normal || damage <= 0 || !target.compare_tag("Player")) return damage;
    // 7 gives 3 + 1 = 4 and 1 gives 0 + 1 = 1.
    if (in_play_ == Level::Easy) return damage / 2 + damage % 2; // half, rounded up, without overflow
    // A hostile amount stops at the top of the range rather than overflowing.
    return static_cast<int>(std::lround(std::min(static_cast<double>(damage) * k_hard_damage, 2147483647.0)));
}

float Difficulty::interval_factor(const Launcher& gun) {
    if (in_play_ != Level::Hard) return 1.0f;
    // On HARD a 3 second interval shrinks to 2 for an enemy gun.
    return gun.owner().compare_tag("Player") ? 1.0f : 1.0f / k_hard_fire_rate;
}

std::string_view Difficulty::name(Level level) {
    switch (level) {
    case Level::Easy:
        return "EASY";
    case Level::Hard:
        return "HARD";
    default:
        return "NORMAL";
    }
}

// Ignores case but not length: "hard" matches HARD, "hard " gives nullopt.
std::optional<Difficulty::Level> Difficulty::parse(std::string_view text) {
    for (Level l : {Level::Easy, Level::Normal, Level::Hard}) {
        const std::string_view n = name(l);
        if (text.size() != n.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < n.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(text[i])) != n[i]) same = false;
        if (same) return l;
    }
    return std::nullopt;
}
