/*
 * Sets up a level from a table row picked by the level index, then counts destruction points until
 * the level's total is reached. start() runs first: it picks the total, activates the row's tanks
 * and helicopters, sets the hero's hit points and the enemy goal, and schedules the hint texts.
 * From then on AddWantedValue() feeds two separate counts, a float that fills the star bar and
 * wraps, and an integer that is shown in the label and decides the win. The points text and the
 * hints share one label, so whichever was written last is what it holds.
 */
#include "wanted/WantedStarsManager.h"

#include "flow/GameManager.h"
#include "flow/GamePlay.h"
#include "flow/Game_Manager.h"
#include "flow/GlobalScripts.h"
#include "platform/app/Log.h"
#include "platform/core/Saturate.h"
#include "platform/kits/Launcher.h"
#include "wanted/HitPointTotal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
/// One row of the wave table: entries of the Tank and Helicopter lists to activate, the fire
/// intervals written into their launchers in entry order (later entries keep their own), the
/// hero's HP and the enemy goal.
struct WaveRow {
    std::vector<int> tanks;
    // Paired with tanks by position, not by scene entry number: tank_rates[i] goes to the launcher
    // of tanks[i]. The list may be shorter than tanks.
    std::vector<float> tank_rates;
    std::vector<int> helicopters;
    std::vector<float> helicopter_rates;
    std::int32_t hero_hp;
    std::int32_t total_enemies;
};

// Built on the first call and kept until exit, so references to its rows stay valid.
// Start_destructpoint() takes the row count as its level limit, here indexes 0 to 6, so the order
// of the rows matters.
const std::vector<WaveRow>& wave_table() {
    // One row per level index; a row per line reads as the table it is.
    // clang-format off
    static const std::vector<WaveRow> rows = {
        {.tanks = {}, .tank_rates = {}, .helicopters = {0, 1}, .helicopter_rates = {3.0f, 2.0f}, .hero_hp = 600, .total_enemies = 4},
        {.tanks = {0}, .tank_rates = {2.0f}, .helicopters = {0, 1}, .helicopter_rates = {2.0f, 2.0f}, .hero_hp = 700, .total_enemies = 6},
        {.tanks = {0, 1}, .tank_rates = {1.0f, 2.0f}, .helicopters = {0, 1}, .helicopter_rates = {1.0f, 2.0f}, .hero_hp = 900, .total_enemies = 8},
        {.tanks = {0, 1}, .tank_rates = {1.0f, 2.0f}, .helicopters = {0, 1}, .helicopter_rates = {1.0f, 2.0f}, .hero_hp = 1000, .total_enemies = 10},
        {.tanks = {0, 1}, .tank_rates = {1.0f, 2.0f}, .helicopters = {0, 1, 2}, .helicopter_rates = {1.0f, 1.0f}, .hero_hp = 1200, .total_enemies = 12},
        {.tanks = {0, 1}, .tank_rates = {1.0f, 1.0f}, .helicopters = {0, 1, 2}, .helicopter_rates = {1.0f, 0.5f}, .hero_hp = 900, .total_enemies = 12},
        {.tanks = {0, 1}, .tank_rates = {0.5f, 0.5f}, .helicopters = {0, 1, 2}, .helicopter_rates = {0.5f, 0.5f}, .hero_hp = 700, .total_enemies = 30},
    };
    // clang-format on
    return rows;
}

/// Activates the listed entries, writing their fire intervals. Missing entries are collected in
/// `missing` and skipped.
void activate(const std::vector<Ref<GameObject>>& list, const std::vector<int>& entries,
              const std::vector<float>& rates, const char* kind, std::string& missing) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A negative entry would turn into a huge unsigned number and fail the bounds test below,
        // so it ends up in the missing list like one past the end.
        const auto entry = static_cast<std::size_t>(entries[i]);
        GameObject* object = entry < list.size() ? list[entry].try_get() : nullptr;
        if (!object) {
            // Builds a list such as "tank 1, helicopter 2", since both calls for a level append to
            // the same string. The loop index still advances on a skip, which keeps later entries
            // matched to their own rates.
            missing += std::string(missing.empty() ? "" : ", ") + kind + " " + std::to_string(entry);
            continue;
        }
        object->set_active(true);
        // For level index 4, helicopters {0, 1, 2} come with two rates: helicopter 2 is activated
        // but keeps the FireRate it already had.
        if (i >= rates.size()) continue;
        if (Launcher* launcher = object->get_component_in_children<Launcher>(true)) {
            launcher->FireRate = rates[i];
        } else {
            Log::warning("WantedStarsManager: " + std::string(kind) + " " + std::to_string(entry) + " ('" +
                         object->name() + "') has no Launcher; its fire interval is not set");
        }
    }
}
} // namespace

// The names "showtext" and "off_movecameratext" registered here are the ones start() passes to its
// delayed calls, so rename them together.
void WantedStarsManager::describe(Describe<WantedStarsManager>& d) {
    d.field("Stars", &WantedStarsManager::Stars, FieldCount{1, 16})
        .field("StarProgressBar", &WantedStarsManager::StarProgressBar)
        .field("Destructtext", &WantedStarsManager::Destructtext)
        .field("movecameratext", &WantedStarsManager::movecameratext)
        .field("StarProgressBarFullValue", &WantedStarsManager::StarProgressBarFullValue,
               FieldRange{0.0, 1e9, true})
        .field("Helicopter", &WantedStarsManager::Helicopter)
        .field("Tank", &WantedStarsManager::Tank)
        .field("Player", &WantedStarsManager::Player)
        .field("wantedCount", &WantedStarsManager::wantedCount)
        .field("totaldestructpointsByLevel", &WantedStarsManager::totaldestructpointsByLevel)
        .method("AddWantedValue", &WantedStarsManager::AddWantedValue)
        .method("Start_destructpoint", &WantedStarsManager::Start_destructpoint)
        .method("showtext", &WantedStarsManager::showtext)
        .method("off_movecameratext", &WantedStarsManager::off_movecameratext)
        .method("DisableStar", &WantedStarsManager::DisableStar)
        // The wave table writes the hero's HP before the hero's DamageManager takes it at its start.
        .execution_order(-100);
}

std::string WantedStarsManager::points_text() const {
    std::string out;
    write_points_text(out);
    return out;
}

void WantedStarsManager::write_points_text(std::string& out) const {
    // Points change on every kill: the text is written into the label's string in place, which
    // keeps its storage once it has held the longest of the meter's texts.
    char number[16];
    // A 32-bit integer needs at most 11 characters with its sign, so the 16-byte buffer always
    // suffices, and no terminator is needed because append takes a range. The full text is at most
    // 31 + 11 + 3 + 11 = 56 characters, within the 64 that start() reserves.
    out.assign("Required points to finishlevel ");
    out.append(number, std::to_chars(number, number + sizeof number, tempdestructpoint).ptr);
    out.append(" / ");
    out.append(number, std::to_chars(number, number + sizeof number, totaldestructpoints).ptr);
}

void WantedStarsManager::set_progress_fill() {
    const float fill = StarProgressValue / StarProgressBarFullValue;
    // A full value of zero makes the division infinite or not a number; the bar then gets 0.
    // Normally 30 points of 100 give 0.3.
    StarProgressBar->set_fill_amount(std::isfinite(fill) ? fill : 0.0f);
}

void WantedStarsManager::choose_total(int level_index) {
    totaldestructpoints = 0;
    if (level_index >= 0 && level_index < static_cast<int>(totaldestructpointsByLevel.size()))
        totaldestructpoints = totaldestructpointsByLevel[static_cast<std::size_t>(level_index)];
    // Zero stands for "no win by points": AddWantedValue() tests for a positive total before
    // comparing, otherwise the first call would finish the level.
    if (totaldestructpoints <= 0) {
        totaldestructpoints = 0;
        Log::warning("WantedStarsManager: no positive destruction-points total for level index " +
                     std::to_string(level_index) + "; the level cannot be won by points");
    }
}

void WantedStarsManager::start() {
    couttext = 0;
    tempdestructpoint = 0;
    // Must come before the label is written below, as the text includes the total.
    choose_total(GlobalScripts::CurrLevelIndex);
    Start_destructpoint();
    set_progress_fill();
    // Room for the longest of the meter's texts, so that rewriting it in play never reallocates.
    Destructtext->text.reserve(64);
    write_points_text(Destructtext->text);
    for (const Ref<Image>& star : Stars) {
        if (Image* image = star.try_get()) image->game_object().set_active(false);
    }
    invoke_repeating("showtext", 10.0f, 5.0f);
    invoke("off_movecameratext", 10.0f);
}

void WantedStarsManager::Start_destructpoint() {
    const int level = GlobalScripts::CurrLevelIndex;
    // Without a row nothing is touched: activation, hero hit points and GamePlay::TotalEnemies
    // stay as they were.
    if (level < 0 || level >= static_cast<int>(wave_table().size())) return;
    const WaveRow& row = wave_table()[static_cast<std::size_t>(level)];
    std::string missing;
    activate(Tank, row.tanks, row.tank_rates, "tank", missing);
    activate(Helicopter, row.helicopters, row.helicopter_rates, "helicopter", missing);
    if (!missing.empty()) {
        Log::warning("WantedStarsManager: level index " + std::to_string(level) +
                     " needs entries the scene lacks (" + missing + "); they are skipped");
    }
    // Looked up through the interface, so this code needs no knowledge of the damage model. A null
    // Player and a Player without such a component end in the same warning.
    HitPointTotal* hero = Player ? Player->get_component<HitPointTotal>() : nullptr;
    if (hero) {
        hero->set_hit_point_total(row.hero_hp);
    } else {
        Log::warning("WantedStarsManager: no DamageManager on Player; the hero keeps its scene HP");
    }
    GamePlay::TotalEnemies = row.total_enemies;
}

void WantedStarsManager::AddWantedValue(float value) {
    StarProgressValue += value;
    // Saturating arithmetic holds the count at the integer limit instead of overflowing, which
    // would be undefined for a signed type.
    tempdestructpoint = saturating_add(tempdestructpoint, saturating_int(value));
    // The surplus carries over: 80 + 50 against 100 lights a star and leaves 30. After a single
    // 250 from zero, 150 remains, so the next call can light another star.
    if (StarProgressValue >= StarProgressBarFullValue) {
        // One star per call, however large the value.
        StarProgressValue -= StarProgressBarFullValue;
        ++wantedCount;
        const int stars = static_cast<int>(Stars.size());
        if (wantedCount >= stars) wantedCount = stars - 1;
        for (int i = 0; i < wantedCount; ++i) {
            if (Image* star = Stars[static_cast<std::size_t>(i)].try_get())
                star->game_object().set_active(true);
        }
    }
    set_progress_fill();
    write_points_text(Destructtext->text);
    // Passes on the running count before a win clears it; an object without a Game_Manager skips
    // this.
    if (Game_Manager* placement = get_component<Game_Manager>()) placement->on_pointslogic(tempdestructpoint);
    if (totaldestructpoints > 0 && tempdestructpoint >= totaldestructpoints) {
        // Cleared before OnSuccess(), so destruct_points() already reads 0 there, while the label
        // still shows the winning count. Points beyond the total are dropped.
        tempdestructpoint = 0;
        GameManager::instance->OnSuccess();
    }
}

void WantedStarsManager::showtext() {
    switch (couttext) {
    case 0:
        write_points_text(Destructtext->text);
        break;
    case 1:
        Destructtext->text.assign("Police will come after 120 points ");
        break;
    case 2:
        Destructtext->text.assign("Police robot will come after 220 points ");
        break;
    default:
        Destructtext->text.assign("Rhino will come after 320 points ");
        break;
    }
    // Four steps, 0 to 3, then round again. AddWantedValue() may replace a hint with the points at
    // any moment without moving this counter.
    couttext = couttext >= 3 ? 0 : couttext + 1;
}

void WantedStarsManager::off_movecameratext() {
    movecameratext->set_text("");
}

void WantedStarsManager::DisableStar() {
    if (wantedCount < 0 || wantedCount >= static_cast<int>(Stars.size())) return;
    if (Image* star = Stars[static_cast<std::size_t>(wantedCount)].try_get())
        star->game_object().set_active(false);
    wantedCount = std::max(0, wantedCount - 1);
}
