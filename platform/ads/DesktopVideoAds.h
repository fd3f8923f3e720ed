// The desktop stand-in for the video ad network: the default placement loads after a delay with
// a fill rate (always in test mode), is shown full screen until closed, then loads the next ad.
#pragma once

#include "platform/ads/AdCall.h"
#include "platform/ads/DesktopAdConfig.h"
#include "platform/ads/VideoAdNetwork.h"

#include <random>
#include <string>
#include <vector>

class DesktopVideoAds : public VideoAdNetwork {
  public:
    explicit DesktopVideoAds(DesktopAdConfig config = {});

    void initialize(const std::string& game_id, bool test_mode) override;
    bool is_ready() const override { return ready_; }
    void show() override;
    void pump(float real_dt) override;

    const std::vector<AdCall>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }
    bool initialized() const { return initialized_; }
    bool test_mode() const { return test_mode_; }
    const std::string& game_id() const { return game_id_; }
    const DesktopAdConfig& config() const { return config_; }
    /// True while the video covers the screen.
    bool showing() const { return showing_; }
    /// Real time the video has been up, seconds.
    double showing_seconds() const { return showing_seconds_; }
    /// The player taps the close button (nothing when no video is up).
    void close_full_screen();

  private:
    void start_load(float delay);
    /// Keeps the call for tests and writes it to the log.
    void record(AdCall call);

    DesktopAdConfig config_;
    std::mt19937 rng_;
    std::vector<AdCall> calls_;
    std::string game_id_;
    bool initialized_ = false;
    bool test_mode_ = false;
    bool ready_ = false;
    bool loading_ = false;
    float load_left_ = 0.0f;
    bool showing_ = false;
    double showing_seconds_ = 0.0;
};
