// One run of the game: set-up from the command line, the frame loop, and the exit code
// (0 normal end, 1 a scripted expectation failed, 2 bad arguments or bad content).
#pragma once

#include "app/CommandLine.h"

#include <memory>

#include <filesystem>
#include <optional>
#include <string>

class AutoplayBot;
class CameraWatch;
class Engine;
class InputRecorder;
class InputReplay;
class Renderer;
class ScriptRunner;

class GameApp {
  public:
    explicit GameApp(CommandLine options);
    ~GameApp();
    int run();
    /// Every registered component type with its fields and methods (--list-types).
    static std::string type_listing();

  private:
    bool set_up(int& exit_code);
    std::unique_ptr<Renderer> open_window();
    bool budget_spent(long long frames_done) const;
    /// Keeps the window's size and place in the settings for the next run.
    void remember_window();
    /// One frame, then the checksum line when one is due.
    void step(float dt);
    bool prepare_replay();
    bool start_recording(std::string& error);

    CommandLine options_;
    std::unique_ptr<Engine> engine_;
    ScriptRunner* script_ = nullptr;
    InputRecorder* recorder_ = nullptr;
    AutoplayBot* bot_ = nullptr;
    CameraWatch* camera_watch_ = nullptr;
    std::unique_ptr<InputReplay> replay_;
    std::optional<std::filesystem::path> scratch_dir_; // a replay's own data folder, removed after
    bool windowed_ = false;
};
