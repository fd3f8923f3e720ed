/*
 * Reads and writes progress in the preference store and moves the shared level index on after a
 * win. win_level reads the stored values first, collects what has to be written in memory and
 * hands it over in one write, while the two separate functions write their value at once. A second
 * call for the same win would advance the index again.
 */
#include "flow/Progress.h"

#include "flow/GlobalScripts.h"
#include "platform/prefs/Prefs.h"

#include <algorithm>
#include <vector>

int Progress::unlock_on_success() {
    const int n = ++GlobalScripts::CurrLevelIndex;
    // With 3 open, winning index 2 gives n = 3 and stores 4; winning index 0 gives n = 1 and the 3
    // stays.
    const int open = Prefs::get_int(k_open_levels);
    // Replaying an earlier level leaves the count as it is.
    if (n <= open) Prefs::set_int(k_open_levels, std::max(open, n + 1));
    return n;
}

void Progress::store_scene_progress(int scene_number) {
    // A stored 4 is raised for scene 5 and kept for scene 3 (4 < 4 fails), so the number never
    // falls.
    if (Prefs::get_int(k_level_open) < scene_number + 1) Prefs::set_int(k_level_open, scene_number);
}

std::string Progress::best_key(Difficulty::Level d, int level, std::string_view what) {
    return "Best." + std::string(Difficulty::name(d)) + "." + std::to_string(level) + "." + std::string(what);
}

std::optional<LevelResult> Progress::best(Difficulty::Level d, int level) {
    LevelResult r;
    r.level = level;
    r.stars = Prefs::get_int(best_key(d, level, "Stars"));
    // A won level has at least one star, so zero stars means that no result is stored here.
    if (r.stars <= 0) return std::nullopt;
    r.tenths = Prefs::get_int(best_key(d, level, "Tenths"));
    r.kills = Prefs::get_int(best_key(d, level, "Kills"));
    r.goal = Prefs::get_int(best_key(d, level, "Goal"));
    r.points = Prefs::get_int(best_key(d, level, "Points"));
    r.health_percent = Prefs::get_int(best_key(d, level, "Health"));
    return r;
}

LevelResult Progress::win_level(int scene_number, LevelResult result, Difficulty::Level d) {
    result.level = GlobalScripts::CurrLevelIndex;
    const int n = result.level + 1;
    GlobalScripts::CurrLevelIndex = n;
    // Keys live in `keys` so that the entries' views of them stay valid until the write.
    std::vector<std::string> keys;
    std::vector<int> values;
    const auto put = [&](std::string key, int value) {
        keys.push_back(std::move(key));
        values.push_back(value);
    };
    const int open = Prefs::get_int(k_open_levels);
    if (n <= open && std::max(open, n + 1) != open) put(k_open_levels, std::max(open, n + 1));
    if (Prefs::get_int(k_level_open) < scene_number + 1) put(k_level_open, scene_number);
    const std::optional<LevelResult> before = best(d, result.level);
    // With no earlier result the run itself is returned, also for an index that keeps none.
    LevelResult kept = before.value_or(result);
    // Only the button levels keep results; the odd index after the last level keeps none.
    const bool has_slot =
        result.level >= 0 && result.level < static_cast<int>(LevelResult::k_par_seconds.size());
    if (has_slot && (!before || result.better_than(*before))) {
        kept = result;
        put(best_key(d, result.level, "Stars"), result.stars);
        put(best_key(d, result.level, "Tenths"), result.tenths);
        put(best_key(d, result.level, "Kills"), result.kills);
        put(best_key(d, result.level, "Goal"), result.goal);
        put(best_key(d, result.level, "Points"), result.points);
        put(best_key(d, result.level, "Health"), result.health_percent);
    }
    if (keys.empty()) return kept;
    std::vector<PrefStore::Entry> entries;
    // Entries are built only after the last put, because a growing keys vector moves its strings
    // and could leave earlier views dangling.
    for (std::size_t i = 0; i < keys.size(); ++i) entries.push_back({keys[i], values[i]});
    Prefs::set_ints(entries);
    return kept;
}
