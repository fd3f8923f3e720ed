// The desktop video-network stand-in: the default placement's readiness, test mode and reloads.
#include "platform/ads/DesktopVideoAds.h"

#include <gtest/gtest.h>

namespace {
void pump_seconds(DesktopVideoAds& ads, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) ads.pump(1.0f / 60.0f);
}
} // namespace

TEST(DesktopVideoAds, ReadyAfterTheLoadDelayThenReloadsAfterClose) {
    DesktopAdConfig c;
    c.load_seconds = 1.0f;
    DesktopVideoAds video(c);
    video.show();
    EXPECT_FALSE(video.showing()) << "nothing to show before initialising";
    video.initialize("game", false);
    pump_seconds(video, 0.5f);
    EXPECT_FALSE(video.is_ready());
    pump_seconds(video, 0.6f);
    ASSERT_TRUE(video.is_ready());
    video.initialize("game", false);
    EXPECT_TRUE(video.is_ready()) << "starting again keeps the loaded ad";

    video.show();
    EXPECT_TRUE(video.showing());
    EXPECT_FALSE(video.is_ready());
    pump_seconds(video, 3.0f);
    EXPECT_FALSE(video.is_ready()) << "no new ad while one is up";
    video.close_full_screen();
    pump_seconds(video, 1.1f);
    EXPECT_TRUE(video.is_ready());
}

TEST(DesktopVideoAds, NoFillRetriesLaterAndTestModeAlwaysFills) {
    DesktopAdConfig c;
    c.load_seconds = 0.1f;
    c.video_fill = 0.0f;
    c.video_retry_seconds = 5.0f;
    DesktopVideoAds live(c);
    live.initialize("game", false);
    pump_seconds(live, 10.0f);
    EXPECT_FALSE(live.is_ready());

    DesktopVideoAds test(c);
    test.initialize("game", true);
    pump_seconds(test, 0.2f);
    EXPECT_TRUE(test.is_ready());
    EXPECT_TRUE(test.test_mode());
}

TEST(DesktopVideoAds, EmptyGameIdNeverServes) {
    DesktopVideoAds video{DesktopAdConfig{}};
    video.initialize("", true);
    pump_seconds(video, 5.0f);
    EXPECT_FALSE(video.is_ready());
}
