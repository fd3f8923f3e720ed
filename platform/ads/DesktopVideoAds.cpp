/*
 * Simulates a single video placement that goes from loading to ready to showing and then loads
 * again by itself. initialize() starts the first load, pump() counts it down, show() uses up the
 * ready ad and close_full_screen() starts the next load. The game polls for readiness, as no
 * events are sent.
 */
#include "platform/ads/DesktopVideoAds.h"

#include "platform/app/Log.h"

#include <utility>

DesktopVideoAds::DesktopVideoAds(DesktopAdConfig config)
    : config_(std::move(config)), rng_(config_.seed + 1u) {}

void DesktopVideoAds::record(AdCall call) {
    Log::info("ads: " + call.op + " " + call.unit + (call.detail.empty() ? "" : " " + call.detail));
    calls_.push_back(std::move(call));
}

void DesktopVideoAds::initialize(const std::string& game_id, bool test_mode) {
    record(AdCall{"video.initialize", 0, game_id, test_mode ? "test" : "live"});
    // Starting again with the same game keeps the ad already loaded or loading.
    const bool same = initialized_ && game_id == game_id_ && test_mode == test_mode_;
    game_id_ = game_id;
    test_mode_ = test_mode;
    initialized_ = !game_id.empty();
    if (same) return;
    ready_ = false;
    loading_ = false;
    // With a video still up, its close starts the load instead.
    if (initialized_ && !showing_) start_load(config_.no_fill ? 0.0f : config_.load_seconds);
}

void DesktopVideoAds::show() {
    const bool ok = ready_ && !showing_;
    record(AdCall{"video.show", 0, game_id_, ok ? "shown" : "not ready"});
    if (!ok) return;
    ready_ = false;
    showing_ = true;
    showing_seconds_ = 0.0;
}

void DesktopVideoAds::close_full_screen() {
    if (!showing_) return;
    showing_ = false;
    record(AdCall{"video.close", 0, game_id_, {}});
    if (initialized_) start_load(config_.load_seconds); // the placement fetches its next ad
}

void DesktopVideoAds::start_load(float delay) {
    loading_ = true;
    load_left_ = delay;
}

void DesktopVideoAds::pump(float real_dt) {
    if (showing_) showing_seconds_ += real_dt;
    if (!loading_) return;
    load_left_ -= real_dt;
    if (load_left_ > 1e-6f) return;
    loading_ = false;
    // Tested before test mode, which therefore does not fill either.
    if (config_.no_fill) {
        // No network to ask again: the placement stays empty for the session.
        Log::info("ads: video " + game_id_ + " no fill");
        return;
    }
    // Test mode short-circuits and draws no random number.
    const bool fill =
        test_mode_ || std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < config_.video_fill;
    if (fill) {
        ready_ = true;
    } else {
        // Repeats until an ad fills, every 30 s by default.
        start_load(config_.video_retry_seconds);
    }
}
