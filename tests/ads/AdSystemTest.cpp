// The full-screen ad over the game: its close button takes the tap, and nothing under it does.
#include "platform/ads/AdSystem.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdStatics.h"
#include "platform/ads/DesktopMobileAds.h"
#include "platform/ads/DesktopVideoAds.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"

#include <gtest/gtest.h>

// Sends three taps through AdSystem: one on the ad, one on its close button and one after it has
// closed. The pointer queue left after begin_frame shows what the game would still receive.
TEST(AdSystem, TheCloseButtonClosesAFullScreenAdAndPressesDoNotReachTheGame) {
    // Registration comes first, so that the reset covers the ad statics too.
    register_ad_statics();
    StaticRegistry::reset_all();
    Screen::set_size(Vec2(1280.0f, 720.0f));
    DesktopAdConfig c;
    c.load_seconds = 0.1f;
    c.video_fill = 1.0f;
    AdNetworks::install(std::make_unique<DesktopMobileAds>(c), std::make_unique<DesktopVideoAds>(c));
    auto& video = dynamic_cast<DesktopVideoAds&>(AdNetworks::video());
    video.initialize("game", false);
    AdSystem ads;
    // Twenty steps make about 0.33 s, well past the 0.1 s load time.
    for (int i = 0; i < 20; ++i) video.pump(1.0f / 60.0f);
    ASSERT_TRUE(video.is_ready());
    video.show();
    ASSERT_TRUE(video.showing());

    // Press and release of one pointer are only queued here; begin_frame has to run before they
    // take effect.
    const auto tap = [](Vec2 p) {
        VirtualInput::push_pointer({PointerEvent::Kind::Down, 1, p, true});
        VirtualInput::push_pointer({PointerEvent::Kind::Up, 1, p, true});
    };
    tap(Vec2(640.0f, 360.0f));  // the middle of the ad: nothing happens, and nothing under it
    ads.begin_frame(1.0f / 60.0f);
    EXPECT_TRUE(video.showing());
    EXPECT_TRUE(VirtualInput::pointer_events().empty()) << "the ad covers the widgets";

    // On the 1280 pixel wide screen set above this is the point (1236, 44).
    tap(Vec2(1280.0f - 16.0f - 28.0f, 16.0f + 28.0f));  // the close button's centre
    ads.begin_frame(1.0f / 60.0f);
    EXPECT_FALSE(video.showing());

    tap(Vec2(640.0f, 360.0f));
    ads.begin_frame(1.0f / 60.0f);
    // Exactly the last tap's press and release: the tap that closed the ad was consumed as well.
    EXPECT_EQ(VirtualInput::pointer_events().size(), 2u) << "with no ad up, presses go to the game";
    StaticRegistry::reset_all();
}
