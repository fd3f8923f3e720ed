// How the desktop ad stand-ins behave: load delay, fill rates, the reward they grant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DesktopAdConfig {
    /// The platform has no ad network: every load is answered "no fill" at the next pump (test
    /// units and the video network's test mode included), so nothing is drawn and nothing waits.
    /// The calls are still taken, recorded and logged. Off: the stand-ins preview their ads.
    bool no_fill = false;
    /// Real time from a load request to its answer, seconds.
    float load_seconds = 1.0f;
    /// Share of requests that get an ad, 0..1, per kind.
    float banner_fill = 1.0f;
    float interstitial_fill = 1.0f;
    float rewarded_fill = 1.0f;
    float video_fill = 1.0f;
    /// After an unfilled load the video network tries again this much later, seconds.
    float video_retry_seconds = 30.0f;
    /// Ad units that always fill (the networks' published test units).
    std::vector<std::string> test_units;
    /// What a watched rewarded ad grants.
    std::string reward_type = "coins";
    double reward_amount = 10.0;
    /// A rewarded ad must stay up this long before closing it earns the reward, seconds.
    float reward_after_seconds = 0.0f;
    /// A full-screen interstitial or rewarded ad shows its close button after this long, seconds
    /// (a countdown until then).
    float close_after_seconds = 3.0f;
    /// A video ad can be skipped after this long, and ends (showing its close button) after
    /// video_seconds, seconds.
    float video_skip_after_seconds = 5.0f;
    float video_seconds = 15.0f;
    /// Seed of the stand-ins' own random source (kept apart from the game's).
    std::uint32_t seed = 1;

    /// The "/ads/desktop" settings laid over these defaults; the test units from "/ads/test";
    /// no fill unless the preview is on (the override, else the "/ads/preview" setting).
    static DesktopAdConfig from_settings();
    /// The run's choice (--ads preview / none) over the setting; nullopt: the setting decides.
    static void set_preview_override(std::optional<bool> preview);
};
