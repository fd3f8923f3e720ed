// The difficulty the player chose (EASY, NORMAL, HARD), kept in the preference store, and the
// factors it puts on the game. NORMAL changes nothing: every factor is exactly 1 there.
//
// - EASY: the hero and the dragon take half of every hit (rounded up, so a hit never does 0),
//   and once nothing has hit the form in play for k_regrow_after seconds its health regrows by
//   k_regrow_share of its HP per second, up to its HP.
// - HARD: the hero and the dragon take k_hard_damage times every hit (rounded to the nearest
//   point), and every enemy gun (tanks, helicopters, policemen, robots) waits only
//   1 / k_hard_fire_rate of its interval between shots.
//
// A level plays at the difficulty in force when its scene loads (`in_play`); a change on the
// settings screen during a level counts from the next one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class Component;
class Launcher;

class Difficulty {
  public:
    enum class Level : std::int32_t { Easy = 0, Normal = 1, Hard = 2 };

    Difficulty() = delete;

    /// Preference-store key of the chosen difficulty (0 EASY, 1 NORMAL, 2 HARD); absent until the
    /// player first chooses.
    static constexpr const char* k_key = "Difficulty";

    static constexpr float k_easy_damage = 0.5f;
    static constexpr float k_hard_damage = 1.5f;
    static constexpr float k_hard_fire_rate = 1.5f;
    /// Seconds without a hit before an EASY hero's health starts to regrow.
    static constexpr float k_regrow_after = 4.0f;
    /// Share of HP regrown per second on EASY.
    static constexpr float k_regrow_share = 0.02f;

    /// The stored choice; NORMAL when none was made.
    static Level chosen();
    /// True once the player chose (the main menu asks at the first PLAY until then).
    static bool was_chosen();
    /// Stores the choice; the next level to load plays at it.
    static void choose(Level level);
    /// The difficulty of the level being played, taken from the store when its scene loads.
    static Level in_play() { return in_play_; }
    /// Takes the stored choice for the level that is starting.
    static void take_for_level() { in_play_ = chosen(); }

    /// The damage a hit of `damage` does to `target` at the difficulty in play: changed only for
    /// the hero and the dragon (tagged "Player"), and never for a negative amount (healing).
    static int damage_taken(const Component& target, int damage);
    /// The factor on a gun's interval: 1 / k_hard_fire_rate for an enemy's gun on HARD, else 1.
    static float interval_factor(const Launcher& gun);

    static std::string_view name(Level level);
    static std::optional<Level> parse(std::string_view text);

    /// Back to a fresh process: NORMAL in play (tests).
    static void reset() { in_play_ = Level::Normal; }

  private:
    static inline Level in_play_ = Level::Normal;
};
