// Writes every input the game receives to a file, with the frame it arrived in: the devices'
// events (keys, mouse, fingers, pads, window focus, quit), scripted actions, the window's size
// and each frame's duration where it is not the fixed one. One JSON object per line, flushed
// every frame, so a session that ends abruptly still leaves a usable recording. InputReplay
// reads it back.
#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/engine/ScriptRunner.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <string>

class InputSystem;

class InputRecorder : public EngineSystem {
  public:
    ProfileSection profile_section() const override { return ProfileSection::Input; }
    /// What a replay needs to start the same run: "scene", "level", "seed", "frame_time"
    /// (0 when frames took their real durations), "settings", "prefs".
    using Header = nlohmann::json;

    /// Opens the file and writes the header; false with `error` when it cannot be written.
    bool open(const std::string& path, const Header& header, const InputSystem* input, std::string& error);

    void begin_frame(float real_dt) override;
    void end_frame() override;

    /// An SDL event as polled (the input system's tap).
    void event(const SDL_Event& e);
    /// A scripted action as it ran (the script runner's hook).
    void action(const ScriptRunner::Action& a);
    /// The last line: how many frames the run took.
    void finish(std::int64_t frames);

  private:
    void write(nlohmann::json line);

    std::ofstream out_;
    const InputSystem* input_ = nullptr;
    float frame_time_ = 0.0f;
    float window_[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    bool finished_ = false;
};
