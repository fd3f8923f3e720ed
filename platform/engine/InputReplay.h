// Reads an input recording (see InputRecorder) and feeds it back: each frame's duration, window
// size and device events through the input system, and the scripted actions to a script runner
// at the frames they ran in.
#pragma once

#include "platform/engine/ScriptRunner.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class InputSystem;

class InputReplay {
  public:
    /// False with `error` (naming the line) when the file is not a recording this build reads.
    bool load(const std::string& path, std::string& error);

    /// The recording's first line: "scene", "level", "seed", "frame_time", "settings", "prefs".
    const nlohmann::json& header() const { return header_; }
    /// Frames the recorded run took (the replay runs as many).
    std::int64_t frames() const { return frames_; }
    /// The duration of frame `frame` (the first frame is 1), seconds.
    float frame_duration(std::int64_t frame) const;
    /// The scripted actions, each due at the frame it ran in.
    std::vector<ScriptRunner::Action> actions() const;
    /// Hands the input system the current frame's window metrics and events (its feed).
    void feed(InputSystem& input) const;

  private:
    struct Frame {
        float dt = -1.0f; // < 0: the fixed frame time
        bool has_window = false;
        float window[4] = {0, 0, 0, 0};
        std::vector<SDL_Event> events;
    };
    nlohmann::json header_;
    float frame_time_ = 0.0f;
    std::int64_t frames_ = 0;
    std::map<std::int64_t, Frame> by_frame_;
    std::vector<ScriptRunner::Action> actions_;
};
