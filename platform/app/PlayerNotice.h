// Short messages the player must see once, about the game's own files (progress that could not be
// saved, a progress file that vanished): posted by the engine, drawn over the picture for a few
// seconds each by the renderer, and kept for tests and headless runs to read back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class PlayerNotice {
  public:
    /// Seconds (real time) each notice stays on screen.
    static constexpr float k_show_seconds = 8.0f;
    /// Notices kept; later ones are dropped, there is no screen for more.
    static constexpr std::size_t k_kept = 8;

    /// Queues `text` for the screen. The same text posted again in this run is ignored, so each
    /// cause is shown once. False when it was ignored.
    static bool post(std::string_view text);
    /// The notice to draw now, advancing the queue by `real_dt` seconds; empty when none.
    static std::string_view showing(float real_dt);
    /// Every notice posted in this run, oldest first.
    static const std::vector<std::string>& posted();
    /// Forgets every notice (a new run in the same process, tests).
    static void reset();
};
