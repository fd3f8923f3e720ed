// The full-screen ad over the game: a countdown, then a close (or skip) button that takes the
// tap, the back key and Enter; nothing under the ad reacts meanwhile.
#include "platform/ads/AdSystem.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/DesktopMobileAds.h"
#include "platform/ads/DesktopVideoAds.h"
#include "platform/ads/FullScreenAdOverlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
constexpr float k_frame = 1.0f / 60.0f;

void tap(Vec2 p) {
    VirtualInput::push_pointer({PointerEvent::Kind::Down, 1, p, true});
    VirtualInput::push_pointer({PointerEvent::Kind::Up, 1, p, true});
}

class AdSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        VirtualInput::reset();
        engine.add_system(std::make_unique<InputSystem>(false)); // frames input as a run does
        engine.add_system(std::make_unique<AdSystem>());
        Screen::set_size(Vec2(1280.0f, 720.0f));
        DesktopAdConfig c;
        c.load_seconds = 0.1f;
        c.video_fill = 1.0f;
        c.close_after_seconds = 3.0f;
        c.video_skip_after_seconds = 5.0f;
        c.video_seconds = 15.0f;
        AdNetworks::install(std::make_unique<DesktopMobileAds>(c), std::make_unique<DesktopVideoAds>(c));
        video().initialize("game", false);
        interstitial = mobile().create_interstitial("interstitial-unit-0001");
        interstitial->load_ad({});
        seconds(0.2);
        ASSERT_TRUE(video().is_ready());
        ASSERT_TRUE(interstitial->is_loaded());
    }
    void TearDown() override {
        AdNetworks::reset();
        VirtualInput::reset();
    }
    static DesktopVideoAds& video() { return dynamic_cast<DesktopVideoAds&>(AdNetworks::video()); }
    static DesktopMobileAds& mobile() { return dynamic_cast<DesktopMobileAds&>(AdNetworks::mobile()); }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / k_frame + 0.5); ++i) frame();
    }
    static Vec2 corner() { return FullScreenAdOverlay::corner_button(Screen::size()).center(); }

    void frame() { engine.frame(k_frame); }

    Engine engine;
    std::shared_ptr<InterstitialAd> interstitial;
};

TEST_F(AdSystemTest, TheCloseButtonComesAfterTheCountdownAndPressesNeverReachTheGame) {
    video().show();
    tap(Vec2(640.0f, 360.0f)); // the middle of the ad: nothing happens, and nothing under it
    frame();
    EXPECT_TRUE(video().showing());
    EXPECT_TRUE(VirtualInput::pointer_events().empty()) << "the ad covers the widgets";

    seconds(4.0); // 4 s up: the skip button is not there yet, the countdown shows 1
    ASSERT_TRUE(FullScreenAdOverlay::current());
    EXPECT_FALSE(FullScreenAdOverlay::current()->closable());
    EXPECT_EQ(FullScreenAdOverlay::current()->countdown(), 1);
    tap(corner());
    frame();
    EXPECT_TRUE(video().showing()) << "no skip before 5 s";

    seconds(1.0);
    EXPECT_STREQ(FullScreenAdOverlay::current()->button_text(), "Skip");
    tap(corner());
    frame();
    EXPECT_FALSE(video().showing());

    tap(Vec2(640.0f, 360.0f));
    frame();
    EXPECT_EQ(VirtualInput::pointer_events().size(), 2u) << "with no ad up, presses go to the game";
}

TEST_F(AdSystemTest, BackKeyAndEnterCloseOnceTheButtonIsOffered) {
    struct Case {
        const char* name;
        bool video;
        std::function<void()> press;
        double offered_after; // seconds
    };
    const Case cases[] = {
        {"interstitial, back", false, [] { VirtualInput::press_back(); }, 3.0},
        {"interstitial, enter", false, [] { VirtualInput::press_nav(NavCommand::Submit); }, 3.0},
        {"video, back", true, [] { VirtualInput::press_back(); }, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.video) {
            ASSERT_TRUE(video().is_ready());
            video().show();
        } else {
            ASSERT_TRUE(interstitial->is_loaded());
            interstitial->show();
        }
        auto up = [&] { return c.video ? video().showing() : mobile().showing().has_value(); };
        ASSERT_TRUE(up());
        seconds(c.offered_after - 0.5);
        c.press();
        frame();
        EXPECT_TRUE(up()) << "too early";
        EXPECT_FALSE(VirtualInput::back_pressed()) << "the game never sees the swallowed key";
        EXPECT_FALSE(VirtualInput::nav_pressed(NavCommand::Submit));
        seconds(0.5);
        c.press();
        frame();
        EXPECT_FALSE(up());
        EXPECT_FALSE(VirtualInput::back_pressed()) << "the press that closed the ad goes no further";
        // Next ad, as the game would ask for it.
        if (!c.video) {
            interstitial = mobile().create_interstitial("interstitial-unit-0001");
            interstitial->load_ad({});
        }
        seconds(1.5);
    }
}

TEST_F(AdSystemTest, AVideoThatRanToItsEndOffersCloseInsteadOfSkip) {
    video().show();
    seconds(15.0);
    ASSERT_TRUE(FullScreenAdOverlay::current());
    EXPECT_STREQ(FullScreenAdOverlay::current()->button_text(), "Close");
}
} // namespace
