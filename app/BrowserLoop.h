// The browser build's frame loop: the page owns the loop, so the game runs one frame per
// animation frame (emscripten's main-loop callback) and gives control back in between.
#pragma once

#include <memory>

class GameApp;

class BrowserLoop {
  public:
    /// Starts `app` (already set up with begin()) and returns to the browser; the run ends from
    /// inside a later frame, which reports the exit code to the page (or ends the process under
    /// node).
    static void start(std::unique_ptr<GameApp> app);
};
