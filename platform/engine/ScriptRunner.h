// Scripted play: a line-based script that drives the game as a player would (taps, held buttons,
// axes, the back key, screenshots, quit) and looks inside it (fields, statics, positions, counts,
// dumps). The format is described in docs/scripting.md.
#pragma once

#include "platform/core/EngineSystem.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ScriptRunner : public EngineSystem {
  public:
    struct Action {
        enum class When { PlayClock, GameTime, Frame, Scene };
        When when = When::PlayClock;
        double at = 0.0;        // seconds or frame number
        std::string when_scene; // for "scene NAME": as soon as that scene runs
        std::string verb;
        std::vector<std::string> args;
        int line = 0;
    };

    /// Parses a script; false with `error` naming the line when malformed. Names that can be
    /// checked before the run (component types, fields, methods, statics, templates) and the
    /// form of every value are checked here.
    bool load_text(const std::string& text, std::string& error);
    bool load_file(const std::string& path, std::string& error);
    /// Replaces the script with actions given directly (a replay), checked like parsed lines.
    bool load_actions(std::vector<Action> actions, std::string& error);
    /// Checks one action's verb, argument count and values; false with `error` (no line prefix).
    static bool check(const Action& action, std::string& error);

    /// Called for every action as it runs, in the frame it runs (recording).
    std::function<void(const Action&)> on_action;

    /// Takes the screenshot for a "screenshot" line; unset when nothing renders.
    std::function<bool(const std::string& path)> screenshot;

    /// Real (wall-clock) seconds a `scene NAME` moment may wait before the line fails: a scene
    /// that never comes ends the run instead of hanging it. A "scene-wait S" line changes it
    /// for the waits after it.
    static constexpr double k_default_scene_wait = 60.0;
    double scene_wait_limit = k_default_scene_wait;

    void begin_frame(float real_dt) override;
    /// True once a "quit" line ran (the app ends the run).
    bool quit_requested() const { return quit_; }
    /// True when every line ran.
    bool finished() const { return next_ >= actions_.size(); }
    /// True when a line could not do what it said (no such button, an expectation not met, a
    /// scene that did not come in time). No line runs after a failed one; the app ends the run.
    bool failed() const { return failed_; }
    const std::vector<Action>& actions() const { return actions_; }

  private:
    bool due(const Action& a) const;
    /// Fails the next line when it is a scene wait that has waited too long.
    bool scene_wait_expired(const Action& a);
    void run(const Action& a);
    void fail(const Action& a, const std::string& why);
    void run_inspection(const Action& a);

    std::vector<Action> actions_;
    std::size_t next_ = 0;
    double play_clock_ = 0.0;
    std::vector<std::string> pressed_; // buttons to release in the next frame
    bool quit_ = false;
    bool failed_ = false;
    /// When the next line became the one waiting (real time), and which line that was.
    std::chrono::steady_clock::time_point waiting_since_{};
    std::size_t waiting_for_ = static_cast<std::size_t>(-1);
};
