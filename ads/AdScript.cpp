/*
 * Requests banners and full-screen ads from the mobile and video networks and puts them on screen.
 * awake settles the ad ids, starts both networks and asks for a first interstitial and a top
 * banner; the full-screen show calls then use whichever ad is ready and do nothing when none is.
 * Banners go through request_into and destroy_banner, which keep at most one banner per slot.
 * Showing an interstitial or a rewarded ad also requests its successor. Rewarded ads report back
 * through static handlers, and an earned reward is paid into the preference store.
 */
#include "ads/AdScript.h"

#include "platform/ads/AdNetworks.h"
#include "platform/app/Log.h"
#include "platform/app/Settings.h"
#include "platform/core/FloatText.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"

#include <array>
#include <string_view>

namespace {
// The name is a view, not a copy, so a row needs text that outlives the table, such as a string
// literal.
struct NamedBanner {
    std::string_view name;
    AdSize size;
    AdPosition position;
};

// The names ShowBanner accepts, compared in this order.
const std::array<NamedBanner, 7>& named_banners() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::array<NamedBanner, 7> table = {{
        {"TopLeft", AdSize::standard(), AdPosition::TopLeft},
        {"TopCenter", AdSize::standard(), AdPosition::Top},
        {"TopRight", AdSize::standard(), AdPosition::TopRight},
        {"BottomLeft", AdSize::medium_rectangle(), AdPosition::BottomLeft},
        {"BottomRight", AdSize::medium_rectangle(), AdPosition::BottomRight},
        {"BottomCenter", AdSize::medium_rectangle(), AdPosition::Bottom},
        {"SmartBanner", AdSize::smart(), AdPosition::Top},
    }};
    return table;
}

/// A scene value wins; an empty one takes the setting.
void fill_from_settings(std::string& value, const char* pointer) {
    if (value.empty()) value = Settings::get_string(pointer);
}

/// The reward amount as the network's number prints: 10 -> "10", 2.5 -> "2.5".
std::string amount_text(double amount) {
    char buf[32];
    // The result of write_shortest tells where the text stops, so buf needs no terminating zero.
    return std::string(buf, float_text::write_shortest(buf, buf + sizeof buf, amount));
}
} // namespace

void AdScript::describe(Describe<AdScript>& d) {
    MH_FIELDS(d, app_ID, BannerAD_ID, Interstitial_ID, RewardedAds_ID, Vidra_AD_ID, TestAD);
    MH_METHODS(d, ShowBanner, RemoveBanner, ShowAdLevelFailORExitORLoading, ShowAdOnLevelCompleteOrPause,
               ShowInterstitial, ShowRewardedVideo, ShowVidraAD, LoadInterstitialAds, LoadRewardedAd,
               CheckRewardedVideoLoaded, ShowTopRightBanner, RemoveTopRightBanner, ShowTopLeftBanner,
               RemoveTopLeft, ShowSmartBanner, RemoveTopSmartBanner, ShowBottomLeftBanner, RemoveBottomLeft,
               ShowBottomRightBanner, RemoveBottomRight, ShowTopCenterBanner, RemoveTopCenter);
}

// The order matters: the ids are settled first, then the networks are initialized with them, and
// only then are ads requested, since each request passes an id on.
void AdScript::awake() {
    fill_from_settings(app_ID, "/ads/app_id");
    fill_from_settings(BannerAD_ID, "/ads/banner_id");
    fill_from_settings(Interstitial_ID, "/ads/interstitial_id");
    fill_from_settings(RewardedAds_ID, "/ads/rewarded_id");
    fill_from_settings(Vidra_AD_ID, "/ads/video_game_id");
    // Runs after the settings have filled the gaps, so in test mode the test units replace even
    // ids set in the scene. app_ID and Vidra_AD_ID keep their values; the video network is told of
    // test mode by the flag passed to initialize.
    if (TestAD) {
        BannerAD_ID = Settings::get_string("/ads/test/banner_id");
        Interstitial_ID = Settings::get_string("/ads/test/interstitial_id");
        RewardedAds_ID = Settings::get_string("/ads/test/rewarded_id");
    }
    adScript = self();
    AdNetworks::mobile().initialize(app_ID);
    AdNetworks::video().initialize(Vidra_AD_ID, TestAD);
    // Requested now, long before the first show, because the show methods skip an interstitial
    // that has not finished loading.
    LoadInterstitialAds();
    Request_Banner(AdSize::standard(), AdPosition::Top);
}

void AdScript::on_destroy() {
    // The network keeps a banner on screen until it is destroyed; once this service is gone
    // nothing could remove it, so its banners leave with it.
    for (auto* slot : {&bannerView, &TopRightBannerView, &TopLeftBannerView, &TopSmartBannerView,
                       &BottomLeftBannerView, &BottomRightBannerView, &TopCenterBannerView}) {
        // The loop goes over the addresses of the members, so destroy_banner empties the slots
        // themselves and not copies of the handles.
        destroy_banner(*slot);
    }
}

void AdScript::destroy_banner(std::shared_ptr<BannerView>& slot) {
    // An empty slot is accepted, so removing a banner twice, or one that was never shown, does
    // nothing.
    if (slot) slot->destroy();
    slot.reset();
}

void AdScript::request_into(std::shared_ptr<BannerView>& slot, AdSize size, AdPosition position) {
    // A banner whose handle is dropped would stay on screen for good, so the old one goes first.
    destroy_banner(slot);
    // All slots request with the same BannerAD_ID; only size and position differ from one banner
    // to the next.
    slot = AdNetworks::mobile().create_banner(BannerAD_ID, size, position);
    slot->load_ad(AdRequest{});
}

void AdScript::ShowBanner(std::string name) {
    // Cleared before the lookup, so the old banner goes even when no row matches.
    destroy_banner(bannerView);
    for (const NamedBanner& b : named_banners()) {
        // The match is exact and case-sensitive: "BottomRight" finds the fifth row and requests a
        // medium rectangle at the bottom right, while "bottomright" runs through the table and
        // requests nothing.
        if (b.name == name) {
            request_into(bannerView, b.size, b.position);
            return;
        }
    }
}

void AdScript::RemoveBanner() {
    destroy_banner(bannerView);
}

void AdScript::Request_Banner(AdSize size, AdPosition position) {
    request_into(bannerView, size, position);
}

// Tries the video network, then the interstitial, and stops at the first that is ready. A loaded
// rewarded ad is not considered here, unlike in ShowAdOnLevelCompleteOrPause.
void AdScript::ShowAdLevelFailORExitORLoading() {
    if (AdNetworks::video().is_ready()) {
        AdNetworks::video().show();
        return;
    }
    if (interstitalAd && interstitalAd->is_loaded()) {
        interstitalAd->show();
        // A shown interstitial is not used again: the member gets a new one at once, which has to
        // load before the next show can succeed.
        LoadInterstitialAds();
    }
}

// The else-if chain shows at most one ad per call. The rewarded ad comes last, so it appears only
// when neither the video network nor the interstitial has one to show.
void AdScript::ShowAdOnLevelCompleteOrPause() {
    if (AdNetworks::video().is_ready()) {
        AdNetworks::video().show();
    } else if (interstitalAd && interstitalAd->is_loaded()) {
        interstitalAd->show();
        LoadInterstitialAds();
    } else if (rewardedAds && rewardedAds->is_loaded()) {
        rewardedAds->show();
        LoadRewardedAd();
    }
}

void AdScript::ShowInterstitial() {
    if (interstitalAd && interstitalAd->is_loaded()) {
        interstitalAd->show();
        LoadInterstitialAds();
    }
}

void AdScript::ShowRewardedVideo() {
    if (rewardedAds && rewardedAds->is_loaded()) {
        rewardedAds->show();
        LoadRewardedAd();
    }
}

void AdScript::ShowVidraAD() {
    if (AdNetworks::video().is_ready()) AdNetworks::video().show();
}

void AdScript::LoadInterstitialAds() {
    // Assigning gives up this object's handle on the previous interstitial, loaded or not, so a
    // call while one is waiting discards it.
    interstitalAd = AdNetworks::mobile().create_interstitial(Interstitial_ID);
    interstitalAd->load_ad(AdRequest{});
}

void AdScript::LoadRewardedAd() {
    rewardedAds = AdNetworks::mobile().create_rewarded(RewardedAds_ID);
    rewardedAds->load_ad(AdRequest{});
    // The handlers are tied to the ad object just created, so every load has to subscribe again.
    rewardedAds->subscribe(RewardedAdEvents{
        &AdScript::HandleRewardedAdLoaded,
        &AdScript::HandleRewardedAdFailedToLoad,
        &AdScript::HandleRewardedAdOpening,
        &AdScript::HandleRewardedAdFailedToShow,
        &AdScript::HandleRewardedAdClosed,
        &AdScript::HandleUserEarnedReward,
    });
    // One polling chain at a time, however often a load is asked for.
    cancel_invoke("CheckRewardedVideoLoaded");
    // The method is named by a string the compiler does not check, so renaming it means changing
    // each of these literals too.
    if (!rewardedAds->is_loaded()) invoke("CheckRewardedVideoLoaded", 2.0f);
}

// Reschedules itself while the current ad is still loading; the chain ends at the first call that
// finds it loaded or finds no ad.
void AdScript::CheckRewardedVideoLoaded() {
    if (rewardedAds && !rewardedAds->is_loaded()) invoke("CheckRewardedVideoLoaded", 2.0f);
}

void AdScript::ShowTopRightBanner() {
    request_into(TopRightBannerView, AdSize::standard(), AdPosition::TopRight);
}
void AdScript::RemoveTopRightBanner() {
    destroy_banner(TopRightBannerView);
}
void AdScript::ShowTopLeftBanner() {
    request_into(TopLeftBannerView, AdSize::standard(), AdPosition::TopLeft);
}
void AdScript::RemoveTopLeft() {
    destroy_banner(TopLeftBannerView);
}
void AdScript::ShowSmartBanner() {
    request_into(TopSmartBannerView, AdSize::smart(), AdPosition::Top);
}
void AdScript::RemoveTopSmartBanner() {
    destroy_banner(TopSmartBannerView);
}
// The bottom-left banner shares the top-left slot, and the top-centre one the bottom-right slot,
// so each pair's remove operations take either banner away.
void AdScript::ShowBottomLeftBanner() {
    // request_into empties the shared slot first, so a top-left banner on screen gives way to this
    // one.
    request_into(TopLeftBannerView, AdSize::medium_rectangle(), AdPosition::BottomLeft);
}
void AdScript::RemoveBottomLeft() {
    destroy_banner(TopLeftBannerView);
}
void AdScript::ShowBottomRightBanner() {
    request_into(BottomRightBannerView, AdSize::medium_rectangle(), AdPosition::BottomRight);
}
void AdScript::RemoveBottomRight() {
    destroy_banner(BottomRightBannerView);
}
void AdScript::ShowTopCenterBanner() {
    request_into(BottomRightBannerView, AdSize::standard(), AdPosition::Center);
}
void AdScript::RemoveTopCenter() {
    destroy_banner(BottomRightBannerView);
}

// In this group the method's name picks only the slot; the caller decides size and position.
void AdScript::LoadTopRightBannerAD(AdSize size, AdPosition position) {
    request_into(TopRightBannerView, size, position);
}
void AdScript::LoadTopLeftBannerAD(AdSize size, AdPosition position) {
    request_into(TopLeftBannerView, size, position);
}
void AdScript::LoadTopSmartBannerAD(AdSize size, AdPosition position) {
    request_into(TopSmartBannerView, size, position);
}
void AdScript::LoadBottomLeftBannerAD(AdSize size, AdPosition position) {
    request_into(BottomLeftBannerView, size, position);
}
void AdScript::LoadBottomRightBannerAD(AdSize size, AdPosition position) {
    request_into(BottomRightBannerView, size, position);
}
void AdScript::LoadTopCenterBannerAD(AdSize size, AdPosition position) {
    request_into(TopCenterBannerView, size, position);
}

// Only logs: the show methods ask is_loaded() themselves, so no flag has to be kept here.
void AdScript::HandleRewardedAdLoaded() {
    Log::info("HandleRewardedAdLoaded event received");
}

void AdScript::HandleRewardedAdFailedToLoad(const std::string& message) {
    Log::info("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void AdScript::HandleRewardedAdOpening() {
    Log::info("HandleRewardedAdOpening event received");
}

void AdScript::HandleRewardedAdFailedToShow(const std::string& message) {
    Log::info("HandleRewardedAdFailedToShow event received with message: " + message);
}

void AdScript::HandleRewardedAdClosed() {
    Log::info("HandleRewardedAdClosed event received");
}

// The network's amount and type appear only in the log; the payment is the fixed k_reward_coins.
// With a reward of 10 and a balance of 500, the log says 10 and the balance becomes 1500.
void AdScript::HandleUserEarnedReward(const AdReward& reward) {
    Log::info("HandleRewardedAdRewarded event received for " + amount_text(reward.amount) + " " +
              reward.type);
    Log::info("Congratulation You Recevie 1000 Coins");
    Prefs::set_int(k_coins_key, Prefs::get_int(k_coins_key) + k_reward_coins);
}

// Static members outlive any instance, so they are put back to their initial values here.
void AdScript::reset_statics() {
    adScript.reset();
    isAd = false;
}
