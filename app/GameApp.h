// One run of the game: set-up from the command line, the frame loop, and the exit code
// (0 normal end, 1 a scripted expectation failed, 2 bad arguments or bad content).
#pragma once

#include "app/CommandLine.h"

#include <memory>

class Engine;
class Renderer;
class ScriptRunner;

class GameApp {
  public:
    explicit GameApp(CommandLine options);
    ~GameApp();
    int run();

  private:
    bool set_up(int& exit_code);
    std::unique_ptr<Renderer> open_window();
    bool budget_spent(long long frames_done) const;
    /// Keeps the window's size and place in the settings for the next run.
    void remember_window();

    CommandLine options_;
    std::unique_ptr<Engine> engine_;
    ScriptRunner* script_ = nullptr;
    bool windowed_ = false;
};
