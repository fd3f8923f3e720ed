#include "platform/ads/DesktopAdConfig.h"

#include "platform/app/Settings.h"

#include <algorithm>

namespace {
std::optional<bool> preview_override;

float rate(const char* pointer, float fallback) {
    return std::clamp(Settings::get_float(pointer, fallback), 0.0f, 1.0f);
}
} // namespace

void DesktopAdConfig::set_preview_override(std::optional<bool> preview) {
    preview_override = preview;
}

DesktopAdConfig DesktopAdConfig::from_settings() {
    DesktopAdConfig c;
    // An override that is set wins even when it is false.
    c.no_fill = !preview_override.value_or(Settings::get_bool("/ads/preview", false));
    c.load_seconds = std::max(0.0f, Settings::get_float("/ads/desktop/load_seconds", c.load_seconds));
    c.banner_fill = rate("/ads/desktop/banner_fill", c.banner_fill);
    c.interstitial_fill = rate("/ads/desktop/interstitial_fill", c.interstitial_fill);
    c.rewarded_fill = rate("/ads/desktop/rewarded_fill", c.rewarded_fill);
    c.video_fill = rate("/ads/desktop/video_fill", c.video_fill);
    // Kept above zero, since a delay of 0 would repeat an unfilled load on every pump.
    c.video_retry_seconds =
        std::max(0.1f, Settings::get_float("/ads/desktop/video_retry_seconds", c.video_retry_seconds));
    c.reward_type = Settings::get_string("/ads/desktop/reward_type", c.reward_type);
    c.reward_amount = Settings::get_float("/ads/desktop/reward_amount", static_cast<float>(c.reward_amount));
    c.reward_after_seconds =
        std::max(0.0f, Settings::get_float("/ads/desktop/reward_after_seconds", c.reward_after_seconds));
    c.close_after_seconds =
        std::max(0.0f, Settings::get_float("/ads/desktop/close_after_seconds", c.close_after_seconds));
    c.video_skip_after_seconds = std::max(
        0.0f, Settings::get_float("/ads/desktop/video_skip_after_seconds", c.video_skip_after_seconds));
    // Relies on the skip time clamped just above: skip 5 with length 3 gives a length of 5, so a
    // video never ends before it can be skipped.
    c.video_seconds = std::max(c.video_skip_after_seconds,
                               Settings::get_float("/ads/desktop/video_seconds", c.video_seconds));
    // A negative setting wraps: -1 becomes 4294967295.
    c.seed = static_cast<std::uint32_t>(Settings::get_int("/ads/desktop/seed", static_cast<int>(c.seed)));
    for (const char* key : {"/ads/test/banner_id", "/ads/test/interstitial_id", "/ads/test/rewarded_id"}) {
        const std::string unit = Settings::get_string(key);
        // An empty id is left out, so it never counts as a test unit.
        if (!unit.empty()) c.test_units.push_back(unit);
    }
    return c;
}
