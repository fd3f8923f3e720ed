#include "app/bot/AutoplayBot.h"

#include "app/bot/BotFinger.h"
#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <nlohmann/json.hpp>

extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
extern "C" void __sanitizer_print_memory_profile(std::size_t, std::size_t) __attribute__((weak));

namespace {
constexpr double k_look_first = 0.4;     // real seconds a screen is up before the first tap
constexpr double k_tap_spacing = 0.6;    // real seconds between two taps on dialogs
constexpr int k_level_buttons = 7;       // the level selection's buttons 1 to 7 (8 repeats 6)
constexpr double k_give_up_after = 30.0; // game seconds without an enemy in sight

/// A static the game shows or the bot's own report needs (not used for playing decisions).
int static_int(const char* name, int fallback) {
    const StaticRegistry::Entry* e = StaticRegistry::find(name);
    if (!e) return fallback;
    const nlohmann::json v = e->get();
    return v.is_number_integer() ? v.get<int>() : fallback;
}

/// The heap in use, bytes: the sanitizer's own count where it runs (its allocator keeps freed
/// blocks for a while, so the resident size says little), else the C library's.
double live_heap_bytes() {
    if (__sanitizer_get_current_allocated_bytes)
        return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#ifdef __EMSCRIPTEN__
    // The browser build's allocator has the older call only (its counts fit an int there).
    const struct mallinfo m = mallinfo();
#else
    const struct mallinfo2 m = mallinfo2();
#endif
    return static_cast<double>(m.uordblks + m.hblkhd);
}

/// Wall-clock seconds, for the report's real time.
double wall_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

/// This process's resident and peak memory in kB, from /proc (0 where there is none).
long memory_kb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == field) {
            long kb = 0;
            in >> kb;
            return kb;
        }
        std::string rest;
        std::getline(in, rest);
    }
    return 0;
}
} // namespace

AutoplayBot::AutoplayBot(Options options) : options_(options), fighter_(options.seed) {
    Log::info("autoplay: seed " + std::to_string(options_.seed));
}

void AutoplayBot::scene_started(Scene& /*scene*/) {
    scene_since_ = clock_;
    tapped_at_ = -1.0;
    pausing_ = false;
    if (in_run_) end_run(BotTally::Outcome::Restarted); // left the level some other way
    fighter_.stop();
}

bool AutoplayBot::tap_when_ready(Scene& scene, const std::string& name) {
    if (clock_ - scene_since_ < k_look_first) return false;
    if (tapped_at_ >= 0.0 && clock_ - tapped_at_ < k_tap_spacing) return false;
    if (!BotFinger::tap(scene, name)) return false;
    tapped_at_ = clock_;
    return true;
}

void AutoplayBot::end_run(BotTally::Outcome outcome) {
    in_run_ = false;
    tally_.run_ended(outcome, static_int("GamePlay.EnemyCount", 0), Time::time(), wall_seconds());
}

void AutoplayBot::begin_frame(float real_dt) {
    clock_ += real_dt;
    if (finished_ || failed_) return;
    Scene* scene = SceneManager::active_scene();
    if (!scene) return;
    // A full-screen ad covers everything: wait for its close button and tap it.
    if (BotFinger::ad_up()) {
        fighter_.stop();
        BotFinger::close_ad();
        return;
    }
    const std::string& name = scene->name();
    if (name == "Main Menu" || name == "Level Selection") {
        menus(*scene);
    } else {
        level(*scene, real_dt * Time::time_scale());
    }
}

void AutoplayBot::menus(Scene& scene) {
    if (leaving_ && scene.name() == "Main Menu") {
        finished_ = true;
        return;
    }
    if (!options_.menus) return;
    if (scene.name() == "Main Menu") {
        if (BotSight::shown(scene, "Canvas/PrivacyPanel")) {
            tap_when_ready(scene, "Canvas/PrivacyPanel/AcceptButton");
        } else if (BotSight::shown(scene, "Canvas/DifficultyPanel")) {
            // The first PLAY of a new game asks for a difficulty (--difficulty answers it ahead).
            tap_when_ready(scene, "Canvas/DifficultyPanel/Normal");
        } else {
            tap_when_ready(scene, "Canvas/PlayButton");
        }
        return;
    }
    // The highest open level: where a player carrying on would go.
    if (clock_ - scene_since_ < k_look_first || (tapped_at_ >= 0.0 && clock_ - tapped_at_ < k_tap_spacing))
        return;
    for (int k = k_level_buttons; k >= 1; --k) {
        if (BotFinger::tap(scene, "Canvas/Level" + std::to_string(k))) {
            Log::info("autoplay: chose level button " + std::to_string(k));
            tapped_at_ = clock_;
            return;
        }
    }
}

void AutoplayBot::level(Scene& scene, float game_dt) {
    if (BotSight::shown(scene, "Canvas/SuccessPanel")) {
        fighter_.stop();
        if (in_run_) {
            end_run(BotTally::Outcome::Won);
            // Done: back to the main menu, as a player stopping for the day would.
            if (options_.wins > 0 && tally_.wins() >= options_.wins) leaving_ = true;
        }
        // On through the main menu to the highest open level, as a player working through the
        // game does: the dialog's next level goes back to the first level after the sixth.
        tap_when_ready(scene, "SuccessMenu");
        return;
    }
    if (BotSight::shown(scene, "Canvas/FailedPanel")) {
        fighter_.stop();
        if (in_run_) end_run(BotTally::Outcome::Died);
        tap_when_ready(scene, "FailedRestart");
        return;
    }
    if (BotSight::shown(scene, "Canvas/PausedPanel")) {
        fighter_.stop();
        if (pausing_ && tap_when_ready(scene, "PausedRestart")) {
            if (in_run_) end_run(BotTally::Outcome::Restarted);
            if (!reloading_) return;
            ++reloads_;
            if (reloads_ % 10 == 0 || (options_.reloads > 0 && reloads_ == options_.reloads)) {
                char buf[160];
                std::snprintf(
                    buf, sizeof buf,
                    "autoplay: after %d level reloads: live heap %.1f MB, resident %.1f MB, peak %.1f MB",
                    reloads_, live_heap_bytes() / (1024.0 * 1024.0), memory_kb("VmRSS:") / 1024.0,
                    memory_kb("VmHWM:") / 1024.0);
                Log::info(buf);
                if (std::getenv("MH_BOT_HEAPPROF") && __sanitizer_print_memory_profile) {
                    std::fprintf(stderr, "HEAPPROF %d\n", reloads_);
                    __sanitizer_print_memory_profile(100, 60);
                }
            }
            if (options_.reloads > 0 && reloads_ >= options_.reloads) finished_ = true;
        } else if (!pausing_) {
            tap_when_ready(scene, "PausedResume");
        }
        return;
    }
    if (BotSight::shown(scene, "Canvas/PlayButton")) {
        fighter_.stop();
        if (tap_when_ready(scene, "Canvas/PlayButton")) {
            in_run_ = true;
            run_game_start_ = Time::time();
            enemy_seen_at_ = Time::time();
            tally_.run_started(static_int("GlobalScripts.CurrLevelIndex", -1), Time::time(), wall_seconds());
        }
        return;
    }
    if (!in_run_) {
        // A scene without the start gate (a test scene): just play.
        sight_.look(scene);
        fighter_.play(scene, sight_, game_dt);
        return;
    }
    if (options_.budget > 0.0 && tally_.current_game_seconds(Time::time()) > options_.budget) {
        fighter_.stop();
        char buf[160];
        std::snprintf(buf, sizeof buf, "autoplay: level %d not won within %.0f s of game time",
                      tally_.levels().empty() ? -1 : tally_.levels().back().index, options_.budget);
        Log::error(buf);
        failed_ = true;
        return;
    }
    if (options_.reload_every > 0.0 && Time::time() - run_game_start_ > options_.reload_every) {
        fighter_.stop();
        pausing_ = true;
        reloading_ = true;
        tap_when_ready(scene, "Canvas/PauseButton");
        return;
    }
    sight_.look(scene);
    if (!sight_.enemies.empty()) enemy_seen_at_ = Time::time();
    if (Time::time() - enemy_seen_at_ > k_give_up_after) {
        // Nothing has come to fight for a long while (the last enemy found no way back into
        // the level): a player would start the level again.
        if (!pausing_) {
            Log::info("autoplay: nothing left to fight in level " +
                      std::to_string(static_int("GlobalScripts.CurrLevelIndex", -1)) + "; starting it again");
        }
        fighter_.stop();
        pausing_ = true;
        reloading_ = false;
        tap_when_ready(scene, "Canvas/PauseButton");
        return;
    }
    fighter_.play(scene, sight_, game_dt);
}

void AutoplayBot::stop() {
    fighter_.stop();
    if (in_run_) end_run(BotTally::Outcome::Abandoned);
}

std::string AutoplayBot::summary() const {
    char buf[120];
    std::snprintf(buf, sizeof buf, "\nautoplay: peak memory %.1f MB", memory_kb("VmHWM:") / 1024.0);
    return tally_.summary() + buf;
}
