// The ad placement service: one current banner at a named position, the full-screen ad that
// prefers the video network, rewarded ads and their log lines, and test mode.
#include "tests/flow/FlowWorld.h"

#include "flow/Progress.h"
#include "platform/core/SceneDriver.h"

#include <cstdlib>
#include <filesystem>

namespace {
// A running engine and scene with one AdScript on desktop ad networks. Tests act through ads() and
// let time pass with seconds(); nothing loads until frames run.
class AdWorld {
  public:
    // The order matters: statics are reset first, then settings are loaded, then the networks are
    // installed, and only then does the script wake, because waking already requests ads from
    // whichever networks are installed.
    explicit AdWorld(bool test_mode = false, float video_fill = 0.0f) {
        DesktopAdConfig ads;
        ads.load_seconds = 0.5f;
        ads.video_fill = video_fill;
        ads.reward_amount = 3;
        ads.reward_type = "gems";
        reset_flow_statics(ads);
        // The shipped settings, with a player file in a scratch folder.
        std::string dir = (std::filesystem::temp_directory_path() / "mh-ads-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so the path must sit in a writable string, and
        // dir_ is taken only afterwards.
        EXPECT_NE(mkdtemp(dir.data()), nullptr);
        dir_ = dir;
        Settings::load(std::string(MH_SOURCE_DIR) + "/assets/settings/defaults.json", dir_ / "settings.json");
        // Read from the settings, so it has to follow the load above; the networks receive the
        // completed config.
        ads.test_units = DesktopAdConfig::from_settings().test_units;
        AdNetworks::install(std::make_unique<DesktopMobileAds>(ads), std::make_unique<DesktopVideoAds>(ads));
        engine_.add_system(std::make_unique<AdSystem>());
        scene_.begin();
        GameObject& g = scene_.create_object("Ads");
        g.set_active(false);
        ads_ = &g.add_component<AdScript>();
        ads_->app_ID = "app";
        ads_->BannerAD_ID = "banner-unit";
        ads_->Interstitial_ID = "interstitial-unit";
        ads_->RewardedAds_ID = "rewarded-unit";
        ads_->Vidra_AD_ID = "video-game";
        ads_->TestAD = test_mode;
        g.set_active(true); // wakes now, with the fields set
    }
    ~AdWorld() {
        // Runs while engine_ and scene_ still exist, since members are destroyed after this body.
        // The error_code overload below reports a failed removal without throwing from the
        // destructor.
        StaticRegistry::reset_all();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    AdScript& ads() { return *ads_; }
    Scene& scene() { return scene_; }
    /// Real time for the networks, and game time for the delayed calls.
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest whole frame: 0.6 s gives 36 frames and 0.02 s gives
        // one.
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) {
            engine_.frame(k_frame);
            SceneDriver::run_scheduled(scene_);
        }
    }

  private:
    std::filesystem::path dir_;
    Engine engine_;
    Scene scene_{"Ads", 3};
    AdScript* ads_ = nullptr;
};
} // namespace

// No frame runs here, so everything checked must have happened while the object woke. The banner
// already counts as live although its load time has not passed.
TEST(AdScript, OnCreationStartsBothNetworksAndAsksForATopBanner) {
    AdWorld w;
    EXPECT_EQ(AdScript::adScript.try_get(), &w.ads());
    EXPECT_EQ(mobile_ads().app_id(), "app");
    EXPECT_EQ(video_ads().game_id(), "video-game");
    EXPECT_FALSE(video_ads().test_mode());
    ASSERT_EQ(mobile_ads().calls("interstitial.load").size(), 1u);
    ASSERT_EQ(mobile_ads().live_banners().size(), 1u);
    EXPECT_EQ(mobile_ads().live_banners()[0].position, AdPosition::Top);
    EXPECT_EQ(mobile_ads().live_banners()[0].size, AdSize::standard());
}

// Each name is shown twice in a row and follows the banner of the case before it, so a count of
// one proves both that a repeat does not stack and that a new place replaces the old one.
TEST(AdScript, ShowBannerKeepsOneBannerAtTheNamedPlace) {
    struct Case {
        const char* name;
        AdSize size;
        AdPosition position;
    };
    const Case cases[] = {
        {"TopLeft", AdSize::standard(), AdPosition::TopLeft},
        {"TopCenter", AdSize::standard(), AdPosition::Top},
        {"TopRight", AdSize::standard(), AdPosition::TopRight},
        {"BottomLeft", AdSize::medium_rectangle(), AdPosition::BottomLeft},
        {"BottomRight", AdSize::medium_rectangle(), AdPosition::BottomRight},
        {"BottomCenter", AdSize::medium_rectangle(), AdPosition::Bottom},
        {"SmartBanner", AdSize::smart(), AdPosition::Top},
    };
    AdWorld w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.ads().ShowBanner(c.name);
        w.ads().ShowBanner(c.name);
        // Longer than the 0.5 s load time, so the banner has become visible.
        w.seconds(0.6f);
        ASSERT_EQ(mobile_ads().visible_banners().size(), 1u);
        EXPECT_EQ(mobile_ads().visible_banners()[0].size, c.size);
        EXPECT_EQ(mobile_ads().visible_banners()[0].position, c.position);
        EXPECT_EQ(mobile_ads().visible_banners()[0].unit, "banner-unit");
    }
    // The smart banner of the last case is still up when the first unknown name arrives, so the
    // empty list shows that an unrecognised name still removes the current banner. "topright"
    // shows that case matters.
    for (const char* unknown : {"topright", "Middle", ""}) {
        w.ads().ShowBanner(unknown);
        EXPECT_TRUE(mobile_ads().live_banners().empty()) << unknown;
    }
    w.ads().ShowBanner("TopRight");
    w.ads().RemoveBanner();
    // Removing again with no banner up must do no harm.
    w.ads().RemoveBanner();
    EXPECT_TRUE(mobile_ads().live_banners().empty());
}

TEST(AdScript, FullScreenAdPrefersTheVideoNetwork) {
    // A video fill of 1 makes the video ad available; the fixture's default of 0 leaves it out.
    AdWorld w(false, 1.0f);
    w.seconds(0.6f);
    ASSERT_TRUE(video_ads().is_ready());
    ASSERT_TRUE(w.ads().interstitalAd->is_loaded());
    w.ads().ShowAdLevelFailORExitORLoading();
    EXPECT_TRUE(video_ads().showing());
    EXPECT_TRUE(mobile_ads().calls("interstitial.show").empty());
    EXPECT_TRUE(w.ads().interstitalAd->is_loaded()) << "kept for later";

    // Without a video ad the interstitial shows and a new one is requested at once.
    video_ads().close_full_screen();
    // Keeps hold of the ad about to be shown, so that its replacement can be told apart from it
    // below.
    const auto shown = w.ads().interstitalAd;
    w.ads().ShowAdLevelFailORExitORLoading();
    ASSERT_EQ(mobile_ads().calls("interstitial.show").size(), 1u);
    EXPECT_NE(w.ads().interstitalAd, shown);
    // One load came from creation and one from the replacement.
    EXPECT_EQ(mobile_ads().calls("interstitial.load").size(), 2u);

    // Nothing ready: nothing happens.
    mobile_ads().close_full_screen();
    // Clears the earlier show from the record, so the check below sees only the next call. The
    // replacement interstitial has had no frames to load in.
    mobile_ads().clear_calls();
    w.ads().ShowAdLevelFailORExitORLoading();
    EXPECT_TRUE(mobile_ads().calls("interstitial.show").empty());
}

// The network's amount appears in the log line but does not affect the payout: 40 coins become
// 1040 for each amount, zero included. The handler is static, so no AdWorld is needed.
TEST(AdScript, EarnedRewardAddsExactlyOneThousandCoins) {
    for (double amount : {0.0, 1.0, 2.5, 5000.0}) {
        // Log and coins start afresh on each pass, so the checks after the loop see only the two
        // lines of the 5000 pass.
        Log::clear_recent();
        Prefs::reset();
        Prefs::set_int(Progress::k_coins, 40);
        AdScript::HandleUserEarnedReward(AdReward{"coins", amount});
        EXPECT_EQ(Prefs::get_int(Progress::k_coins), 1040) << amount;
    }
    EXPECT_EQ(Log::recent().size(), 2u);
    EXPECT_EQ(Log::recent()[0], "HandleRewardedAdRewarded event received for 5000 coins");
    EXPECT_EQ(Log::recent()[1], "Congratulation You Recevie 1000 Coins");
}

// Follows one rewarded ad from request to close. The log lines are compared in order, because the
// reward has to be reported between opening and closing.
TEST(AdScript, RewardedAdEventsLogTheirLines) {
    AdWorld w;
    w.ads().ShowRewardedVideo(); // absent: nothing
    EXPECT_TRUE(mobile_ads().calls("rewarded.show").empty());
    w.ads().LoadRewardedAd();
    EXPECT_TRUE(w.ads().is_invoking("CheckRewardedVideoLoaded"));
    w.seconds(0.6f);
    EXPECT_TRUE(Log::contains("HandleRewardedAdLoaded event received"));
    // Brings the total to 2.6 s, beyond the two-second polling step, so a check has run since the
    // ad loaded.
    w.seconds(2.0f);
    EXPECT_FALSE(w.ads().is_invoking("CheckRewardedVideoLoaded")) << "polling ends once loaded";

    const auto watched = w.ads().rewardedAds;
    w.ads().ShowRewardedVideo();
    EXPECT_NE(w.ads().rewardedAds, watched) << "the next one is requested at once";
    // Frames run on both sides of the close so that the opening, reward and closing events can be
    // delivered.
    w.seconds(0.1f);
    mobile_ads().close_full_screen();
    w.seconds(0.1f);
    const std::vector<std::string> want = {
        "HandleRewardedAdLoaded event received",
        "HandleRewardedAdOpening event received",
        "HandleRewardedAdRewarded event received for 3 gems",
        "Congratulation You Recevie 1000 Coins",
        "HandleRewardedAdClosed event received",
    };
    std::vector<std::string> got(Log::recent().begin(), Log::recent().end());
    // Other parts of the program log too, so only the handler and congratulation lines are kept.
    std::erase_if(got,
                  [](const std::string& l) { return !l.starts_with("Handle") && !l.starts_with("Congrat"); });
    // Must stop the test on failure: the next line builds a range of five entries from got.
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 5), want);
    // The ad promised 3 gems, yet the fixed 1000 coins are paid onto an empty balance.
    EXPECT_EQ(Prefs::get_int(Progress::k_coins), 1000);

    // This replacement was requested about 0.2 s ago, short of its 0.5 s load time, so showing it
    // has to fail.
    w.ads().rewardedAds->show(); // not loaded yet
    w.seconds(0.02f);
    EXPECT_TRUE(Log::contains(
        "HandleRewardedAdFailedToShow event received with message: The ad is not ready to be shown"));
}

TEST(AdScript, UnfilledRewardedAdKeepsPollingEveryTwoSeconds) {
    DesktopAdConfig ads;
    ads.rewarded_fill = 0.0f;
    AdWorld w;
    // Swaps in networks that cannot fill a rewarded ad after the fixture has installed its own;
    // the request below goes to the new ones.
    AdNetworks::install(std::make_unique<DesktopMobileAds>(ads), std::make_unique<DesktopVideoAds>(ads));
    w.ads().LoadRewardedAd();
    w.seconds(1.1f);
    EXPECT_TRUE(Log::contains("HandleRewardedAdFailedToLoad event received with message: No fill"));
    // Long enough for several two-second checks, so the chain must have renewed itself after the
    // failed load.
    w.seconds(6.0f);
    EXPECT_TRUE(w.ads().is_invoking("CheckRewardedVideoLoaded"));
    w.ads().LoadRewardedAd();
    w.ads().LoadRewardedAd();
    // Counts the pending calls of the whole scene, so a second chain from the repeated requests
    // would show up here.
    EXPECT_EQ(w.scene().invokes().size(), 1u) << "one polling chain however often it is asked";
}

// The fixture still fills in its ordinary unit ids, so finding the ids from the settings proves
// that test mode overrides them, including for the ads requested on waking.
TEST(AdScript, TestModeUsesTheTestUnitsEverywhere) {
    AdWorld w(true);
    w.ads().ShowBanner("BottomRight");
    w.ads().LoadRewardedAd();
    w.ads().ShowTopRightBanner();
    const std::string banner = Settings::get_string("/ads/test/banner_id");
    const std::string interstitial = Settings::get_string("/ads/test/interstitial_id");
    const std::string rewarded = Settings::get_string("/ads/test/rewarded_id");
    ASSERT_FALSE(banner.empty());
    for (const AdCall& c : mobile_ads().calls()) {
        // Only creation calls are compared with a unit; loads and shows are passed over. Whatever
        // is neither a banner nor an interstitial is taken as rewarded.
        if (c.op.ends_with(".create")) {
            const std::string& want = c.op == "banner.create"         ? banner
                                      : c.op == "interstitial.create" ? interstitial
                                                                      : rewarded;
            EXPECT_EQ(c.unit, want) << c.op;
        }
    }
    EXPECT_TRUE(video_ads().test_mode());
    w.seconds(0.6f);
    EXPECT_TRUE(w.ads().interstitalAd->is_loaded()) << "test units always fill";
}

TEST(AdScript, PerSlotBannersReplaceTheirOwnSlot) {
    AdWorld w;
    // Clears the banner requested on creation, so the counts below cover slot banners only.
    w.ads().RemoveBanner();
    w.ads().ShowTopRightBanner();
    w.ads().ShowTopRightBanner();
    EXPECT_EQ(mobile_ads().live_banners().size(), 1u) << "the slot's old banner goes first";
    w.ads().ShowTopLeftBanner();
    w.ads().ShowBottomLeftBanner(); // shares the top-left slot
    w.ads().ShowTopCenterBanner();  // shares the bottom-right slot
    // Four banners were asked for since the count of one, but the bottom-left one replaced the
    // top-left one in their shared slot, leaving three with the top-right one.
    ASSERT_EQ(mobile_ads().live_banners().size(), 3u);
    // Slots are removed by slot, not by where the banner sits: this takes the bottom-left banner,
    // and the next call takes the top-centre one.
    w.ads().RemoveTopLeft();
    w.ads().RemoveBottomRight();
    ASSERT_EQ(mobile_ads().live_banners().size(), 1u);
    EXPECT_EQ(mobile_ads().live_banners()[0].position, AdPosition::TopRight);
    w.ads().RemoveTopRightBanner();
    EXPECT_TRUE(mobile_ads().live_banners().empty());
}

TEST(AdScript, BannersLeaveWithTheService) {
    AdWorld w;
    w.ads().ShowBanner("BottomRight");
    w.ads().ShowSmartBanner();
    // ShowBanner replaced the creation banner, while the smart banner stands beside it, hence two.
    ASSERT_EQ(mobile_ads().live_banners().size(), 2u);
    w.scene().destroy(w.ads().game_object());
    // Carries out the pending destruction now, without running a frame.
    SceneDriver::flush_destroyed(w.scene());
    EXPECT_TRUE(mobile_ads().live_banners().empty());
    // A reward that arrives after the scene has gone still pays.
    AdScript::HandleUserEarnedReward(AdReward{"coins", 1});
    // The handler is static and needs no living AdScript; the balance began at zero.
    EXPECT_EQ(Prefs::get_int(Progress::k_coins), 1000);
}
