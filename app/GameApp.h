// One run of the game: set-up from the command line, the frame loop, and the exit code
// (0 normal end, 1 a scripted expectation failed, 2 bad arguments or bad content).
#pragma once

#include "app/CommandLine.h"

#include <chrono>
#include <filesystem>
#include <memory>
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
    /// The whole run on the calling thread: begin(), frame() until it says stop, finish().
    int run();

    // The same run one frame at a time, for a host that owns the loop (the browser calls
    // frame() once per animation frame and must get control back in between).
    /// Sets the run up; false when it cannot start (exit_code() says why).
    bool begin();
    /// One turn of the frame loop; false once the run is over (then call finish()).
    bool frame();
    /// Ends the run: the screenshot asked for, the reports, the shutdown. Returns the exit code.
    int finish();
    int exit_code() const { return exit_code_; }
    /// True when the run has no window (headless, or no display could be opened).
    bool headless() const { return !windowed_; }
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
    int exit_code_ = 0;
    bool ended_ = false;
    long long frames_ = 0;
    std::chrono::steady_clock::time_point last_frame_;
};
