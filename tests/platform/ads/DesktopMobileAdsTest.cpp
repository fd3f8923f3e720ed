// The desktop mobile-ad stand-in: delayed, filled or unfilled loads, events only on the main
// loop, full-screen ads that stay up until closed, and banner placement on the screen.
#include "platform/ads/DesktopMobileAds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
DesktopAdConfig config(float fill, float load_seconds = 1.0f) {
    DesktopAdConfig c;
    c.load_seconds = load_seconds;
    c.banner_fill = c.interstitial_fill = c.rewarded_fill = fill;
    c.test_units = {"test-unit"};
    return c;
}

void pump_seconds(DesktopMobileAds& ads, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) ads.pump(1.0f / 60.0f);
}

struct EventLog {
    std::vector<std::string> lines;
    RewardedAdEvents events() {
        return RewardedAdEvents{
            [this] { lines.push_back("loaded"); },
            [this](const std::string& m) { lines.push_back("failed to load: " + m); },
            [this] { lines.push_back("opening"); },
            [this](const std::string& m) { lines.push_back("failed to show: " + m); },
            [this] { lines.push_back("closed"); },
            [this](const AdReward& r) {
                lines.push_back("reward " + r.type + " " + std::to_string(int(r.amount)));
            },
        };
    }
};
} // namespace

TEST(DesktopMobileAds, BannerShowsOnlyOnceFilledAndUntilDestroyed) {
    DesktopMobileAds ads(config(1.0f, 1.0f));
    auto banner = ads.create_banner("unit", AdSize::standard(), AdPosition::TopRight);
    EXPECT_TRUE(ads.visible_banners().empty()) << "not requested yet";
    banner->load_ad({});
    pump_seconds(ads, 0.5f);
    EXPECT_TRUE(ads.visible_banners().empty()) << "the answer takes the load delay";
    pump_seconds(ads, 0.6f);
    ASSERT_EQ(ads.visible_banners().size(), 1u);
    EXPECT_EQ(ads.visible_banners()[0].size, AdSize::standard());
    EXPECT_EQ(ads.visible_banners()[0].position, AdPosition::TopRight);
    banner->destroy();
    banner->destroy();
    EXPECT_TRUE(ads.visible_banners().empty());
    EXPECT_EQ(ads.calls("banner.destroy").size(), 1u) << "a second destroy does nothing";
}

TEST(DesktopMobileAds, FillRateDecidesButTestUnitsAlwaysFill) {
    DesktopMobileAds ads(config(0.0f, 0.1f));
    auto live = ads.create_interstitial("live-unit");
    auto test = ads.create_interstitial("test-unit");
    auto empty = ads.create_interstitial("");
    for (auto* ad : {&live, &test, &empty}) (*ad)->load_ad({});
    pump_seconds(ads, 0.2f);
    EXPECT_FALSE(live->is_loaded());
    EXPECT_TRUE(test->is_loaded());
    EXPECT_FALSE(empty->is_loaded());
}

TEST(DesktopMobileAds, DroppedHandleLeavesBannerOnScreen) {
    // The network owns its ads: dropping a handle without destroying keeps the banner up.
    DesktopMobileAds ads(config(1.0f, 0.0f));
    ads.create_banner("unit", AdSize::medium_rectangle(), AdPosition::BottomRight)->load_ad({});
    ads.pump(0.016f);
    EXPECT_EQ(ads.visible_banners().size(), 1u);
}

TEST(DesktopMobileAds, RewardedEventsArriveOnlyInPumpInOrder) {
    DesktopAdConfig c = config(1.0f, 0.5f);
    c.reward_type = "coins";
    c.reward_amount = 7;
    c.reward_after_seconds = 2.0f;
    DesktopMobileAds ads(c);
    EventLog log;
    auto ad = ads.create_rewarded("unit");
    ad->subscribe(log.events());
    ad->show(); // before it loaded
    EXPECT_TRUE(log.lines.empty()) << "events never arrive inside the call";
    ads.pump(0.0f);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "failed to show: The ad is not ready to be shown");

    ad->load_ad({});
    pump_seconds(ads, 0.6f);
    ASSERT_TRUE(ad->is_loaded());
    ad->show();
    ads.pump(0.0f);
    ASSERT_TRUE(ads.showing().has_value());
    EXPECT_FALSE(ad->is_loaded()) << "an ad is shown once";

    pump_seconds(ads, 1.0f);
    ads.close_full_screen(); // closed too early: no reward
    ads.pump(0.0f);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"failed to show: The ad is not ready to be shown",
                                                   "loaded", "opening", "closed"}));

    log.lines.clear();
    ad->load_ad({});
    pump_seconds(ads, 0.6f);
    ad->show();
    pump_seconds(ads, 2.5f);
    ads.close_full_screen();
    ads.pump(0.0f);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"loaded", "opening", "reward coins 7", "closed"}));
    EXPECT_FALSE(ads.showing().has_value());
}

TEST(DesktopMobileAds, OneFullScreenAdAtATime) {
    DesktopMobileAds ads(config(1.0f, 0.0f));
    auto first = ads.create_interstitial("unit");
    auto second = ads.create_interstitial("unit");
    first->load_ad({});
    second->load_ad({});
    ads.pump(0.016f);
    first->show();
    second->show();
    ASSERT_TRUE(ads.showing().has_value());
    EXPECT_EQ(ads.showing()->id, ads.calls("interstitial.create")[0].ad);
    EXPECT_TRUE(second->is_loaded()) << "the refused ad stays loaded for later";
}

TEST(DesktopMobileAds, HandlesOutliveTheNetwork) {
    std::shared_ptr<BannerView> banner;
    std::shared_ptr<RewardedAd> rewarded;
    {
        DesktopMobileAds ads(config(1.0f));
        banner = ads.create_banner("unit", AdSize::standard(), AdPosition::Top);
        rewarded = ads.create_rewarded("unit");
    }
    banner->load_ad({});
    banner->destroy();
    rewarded->subscribe({});
    rewarded->show();
    EXPECT_FALSE(rewarded->is_loaded());
}

TEST(AdBannerRect, ExactSizeAgainstTheNamedEdges) {
    struct Case {
        AdSize size;
        AdPosition position;
        AdRect want;
    };
    const Case cases[] = {
        {AdSize::standard(), AdPosition::TopLeft, {0, 0, 320, 50}},
        {AdSize::standard(), AdPosition::Top, {480, 0, 320, 50}},
        {AdSize::standard(), AdPosition::TopRight, {960, 0, 320, 50}},
        {AdSize::medium_rectangle(), AdPosition::BottomLeft, {0, 470, 300, 250}},
        {AdSize::medium_rectangle(), AdPosition::Bottom, {490, 470, 300, 250}},
        {AdSize::medium_rectangle(), AdPosition::BottomRight, {980, 470, 300, 250}},
        {AdSize::standard(), AdPosition::Center, {480, 335, 320, 50}},
        {AdSize::smart(), AdPosition::Top, {0, 0, 1280, 50}},
    };
    for (const Case& c : cases) {
        const AdRect r = ad_banner_rect(c.size, c.position, 1280.0f, 720.0f);
        SCOPED_TRACE(ad_position_name(c.position));
        EXPECT_FLOAT_EQ(r.x, c.want.x);
        EXPECT_FLOAT_EQ(r.y, c.want.y);
        EXPECT_FLOAT_EQ(r.width, c.want.width);
        EXPECT_FLOAT_EQ(r.height, c.want.height);
    }
}

TEST(DesktopMobileAds, ARewardedAdLetGoWhileUpStillPaysItsRewardThenIsForgotten) {
    // The level's ad service shows its rewarded ad and at once asks for a fresh one, dropping
    // the handle of the ad on the screen: the reward must still reach the handlers.
    DesktopAdConfig c = config(1.0f, 0.1f);
    c.reward_after_seconds = 0.0f;
    DesktopMobileAds ads(c);
    EventLog log;
    auto rewarded = ads.create_rewarded("unit");
    rewarded->subscribe(log.events());
    rewarded->load_ad({});
    pump_seconds(ads, 0.2f);
    ASSERT_TRUE(rewarded->is_loaded());
    rewarded->show();
    const int id = ads.showing()->id;
    rewarded.reset();
    ads.pump(1.0f / 60.0f);
    ASSERT_TRUE(ads.ad(id).has_value()) << "kept while on the screen";
    ads.close_full_screen();
    ads.pump(1.0f / 60.0f);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "loaded", "opening", "reward " + c.reward_type + " " + std::to_string(int(c.reward_amount)),
                  "closed"}));
    EXPECT_FALSE(ads.ad(id).has_value()) << "forgotten once closed and its events delivered";
}

TEST(DesktopMobileAds, AnHoursLongSessionKeepsOnlyTheAdsStillInUse) {
    // Every level load destroys its banners and replaces its interstitial: what is done with
    // goes, and the call history keeps the recent calls only, so memory stays flat.
    DesktopMobileAds ads(config(1.0f, 0.05f));
    auto banner = ads.create_banner("unit", AdSize::standard(), AdPosition::TopRight);
    auto interstitial = ads.create_interstitial("unit");
    const int first_banner = ads.calls("banner.create").front().ad;
    const int first_interstitial = ads.calls("interstitial.create").front().ad;
    for (int level = 0; level < 3000; ++level) {
        banner->destroy();
        banner = ads.create_banner("unit", AdSize::standard(), AdPosition::TopRight);
        banner->load_ad({});
        interstitial = ads.create_interstitial("unit");
        interstitial->load_ad({});
        ads.pump(0.1f);
    }
    EXPECT_FALSE(ads.ad(first_banner).has_value());
    EXPECT_FALSE(ads.ad(first_interstitial).has_value());
    EXPECT_EQ(ads.live_banners().size(), 1u);
    EXPECT_TRUE(interstitial->is_loaded()) << "the ad in use still works";
    EXPECT_LE(ads.calls().size(), 1024u);
    EXPECT_EQ(ads.calls().back().op, "interstitial.load") << "the newest calls are kept";
}
