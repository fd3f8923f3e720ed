// The second ad network: full-screen video ads from one default placement.
#pragma once

#include <string>

class VideoAdNetwork {
  public:
    virtual ~VideoAdNetwork() = default;
    /// Starts the network for this game; in test mode it serves test ads only.
    virtual void initialize(const std::string& game_id, bool test_mode) = 0;
    /// True when the default placement has an ad ready to show.
    virtual bool is_ready() const = 0;
    /// Shows the default placement's ad; nothing when it is not ready.
    virtual void show() = 0;
    /// Delivers finished loads and closes on the main loop; `real_dt` in seconds.
    virtual void pump(float /*real_dt*/) {}
};
