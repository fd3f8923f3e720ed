// The autoplay bot: plays the game through the player's inputs only. In the menus it accepts the
// privacy notice, plays and chooses the highest open level; in a level it taps the start gate,
// fights (BotFighter) and taps through the success and failure dialogs and full-screen ads. It
// reports each level as it is won (BotTally). Optional: stop after a number of wins, fail when
// a budget of game time runs out first, and restart the level every few seconds of play to
// measure memory over many reloads.
#pragma once

#include "app/bot/BotFighter.h"
#include "app/bot/BotSight.h"
#include "app/bot/BotTally.h"
#include "platform/core/EngineSystem.h"

#include <cstdint>
#include <string>

class AutoplayBot : public EngineSystem {
  public:
    struct Options {
        std::uint64_t seed = 1;
        /// Stop once this many levels are won (0: play on).
        int wins = 0;
        /// Game seconds of play allowed for those wins (0: no limit).
        double budget = 0.0;
        /// Restart the level from the pause dialog after this many game seconds of play (0: never).
        double reload_every = 0.0;
        /// Stop after this many such restarts (0: go on).
        int reloads = 0;
        /// Taps through the main menu and the level selection (else the player does).
        bool menus = true;
    };

    explicit AutoplayBot(Options options);

    void begin_frame(float real_dt) override;
    void scene_started(Scene& scene) override;

    /// True once the bot has done what it was asked (its wins or its reloads).
    bool finished() const { return finished_; }
    /// True when the budget ran out before the wins.
    bool failed() const { return failed_; }
    const BotTally& tally() const { return tally_; }
    /// The run ends: a level under way goes into the report as it stands.
    void stop();
    /// The per-level lines and the total, with the run's peak memory.
    std::string summary() const;

  private:
    void menus(Scene& scene);
    void level(Scene& scene, float game_dt);
    /// Taps `name` once the screen has been up a moment and no tap went out just now.
    bool tap_when_ready(Scene& scene, const std::string& name);
    void end_run(BotTally::Outcome outcome);

    Options options_;
    BotSight sight_;
    BotFighter fighter_;
    BotTally tally_;
    double clock_ = 0.0;       // real seconds since the bot started
    double scene_since_ = 0.0; // real time the running scene started
    double tapped_at_ = -1.0;
    bool in_run_ = false;
    double run_game_start_ = 0.0;
    bool pausing_ = false;   // the pause button was tapped to restart the level
    bool reloading_ = false; // ... for the reload soak (counted)
    double enemy_seen_at_ = 0.0;
    int reloads_ = 0;
    bool leaving_ = false; // the wins are in: going back to the main menu
    bool finished_ = false;
    bool failed_ = false;
};
