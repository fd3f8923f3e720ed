// Stored progress: the preference-store keys the game uses and the two rules that update them
// when a level is won.
#pragma once

#include "ads/AdScript.h"
#include "flow/Difficulty.h"
#include "flow/LevelResult.h"

#include <optional>
#include <string>
#include <string_view>

class Progress {
  public:
    Progress() = delete;

    /// How many level buttons, counted from the first, are open.
    static constexpr const char* k_open_levels = "Tank1";
    /// Highest scene number of a won gameplay scene.
    static constexpr const char* k_level_open = "LevelOpen";
    /// 1 after the application quit from a level, 0 after a restart or a won level.
    static constexpr const char* k_stored_to_load = "InventoryStoredToLoad";
    /// Only ever written to the log.
    static constexpr const char* k_cash = "Cash";
    static constexpr const char* k_rate_seen = "RateSeen";
    static constexpr const char* k_rated = "Rated";
    /// 1 once the player accepted the privacy notice.
    static constexpr const char* k_privacy_accepted = "Add";
    /// Coins earned from rewarded ads.
    static constexpr const char* k_coins = AdScript::k_coins_key;

    /// A level was won: the level index moves to the next level n; winning the highest open
    /// level (n not above the open count) opens the next button. Returns n.
    static int unlock_on_success();
    /// Remembers the running scene's number as the highest won gameplay scene.
    static void store_scene_progress(int scene_number);

    /// A level was won with `result` (its level is the level index before the win): the two rules
    /// above and the level's best result at difficulty `d` (kept unless `result` is better) are
    /// written in one transaction, so a kill during the write loses neither. Returns the best
    /// result after the win.
    static LevelResult win_level(int scene_number, LevelResult result, Difficulty::Level d);
    /// The best result stored for a level index at a difficulty, if it was ever won there.
    static std::optional<LevelResult> best(Difficulty::Level d, int level);
    /// The key of one number of a best result: "Best.NORMAL.3.Stars" (Stars, Tenths, Kills, Goal,
    /// Points, Health).
    static std::string best_key(Difficulty::Level d, int level, std::string_view what);
};
