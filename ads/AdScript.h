// The ad placement service of every scene: banners at named screen positions and one
// full-screen ad at fixed moments, over the mobile ad network and the video network.
#pragma once

#include "platform/ads/AdTypes.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Behaviour.h"

#include <memory>
#include <string>

class AdScript : public Behaviour<AdScript> {
  public:
    /// The current banner: the only one the menus and levels use.
    std::shared_ptr<BannerView> bannerView;
    // Slots of the per-position operations.
    std::shared_ptr<BannerView> TopRightBannerView;
    std::shared_ptr<BannerView> TopLeftBannerView;
    std::shared_ptr<BannerView> TopSmartBannerView;
    std::shared_ptr<BannerView> BottomLeftBannerView;
    std::shared_ptr<BannerView> BottomRightBannerView;
    std::shared_ptr<BannerView> TopCenterBannerView;
    std::shared_ptr<InterstitialAd> interstitalAd;
    /// Absent until LoadRewardedAd runs.
    std::shared_ptr<RewardedAd> rewardedAds;

    /// Ids of the mobile ad network; left empty in the scene, they come from the "ads" settings.
    std::string app_ID;
    std::string BannerAD_ID;
    std::string Interstitial_ID;
    std::string RewardedAds_ID;
    /// Game id of the video network (settings when empty).
    std::string Vidra_AD_ID;

    /// The instance that registered last.
    static inline Ref<AdScript> adScript;
    static inline bool isAd = false;

    /// Test mode: the test units of the "ads/test" settings and the video network's test mode.
    bool TestAD = false;

    /// Coins added to "mm" for every earned reward, whatever the network grants.
    static constexpr int k_reward_coins = 1000;
    /// The preference-store key of the coins rewarded ads pay into (the level flow's key table
    /// names it too: flow uses ads, ads never includes flow).
    static constexpr const char* k_coins_key = "mm";

    // [Used by the game]
    /// Replaces the current banner by one at the named position ("TopRight", "BottomRight"...);
    /// an unknown name leaves no banner.
    void ShowBanner(std::string name);
    void RemoveBanner();
    /// Shows one full-screen ad if one is ready, the video network first.
    void ShowAdLevelFailORExitORLoading();

    // [Offered to scene controls]
    void ShowAdOnLevelCompleteOrPause();
    void ShowInterstitial();
    void ShowRewardedVideo();
    void ShowVidraAD();
    void LoadInterstitialAds();
    void LoadRewardedAd();
    /// Polls the rewarded ad every 2 s of game time until it has loaded.
    void CheckRewardedVideoLoaded();
    /// Requests a banner of this size and position as the current banner.
    void Request_Banner(AdSize size, AdPosition position);
    void LoadBannerAD(AdSize size, AdPosition position) { Request_Banner(size, position); }

    void ShowTopRightBanner();
    void RemoveTopRightBanner();
    void ShowTopLeftBanner();
    void RemoveTopLeft();
    void ShowSmartBanner();
    void RemoveTopSmartBanner();
    void ShowBottomLeftBanner();
    void RemoveBottomLeft();
    void ShowBottomRightBanner();
    void RemoveBottomRight();
    void ShowTopCenterBanner();
    void RemoveTopCenter();
    void LoadTopRightBannerAD(AdSize size, AdPosition position);
    void LoadTopLeftBannerAD(AdSize size, AdPosition position);
    void LoadTopSmartBannerAD(AdSize size, AdPosition position);
    void LoadBottomLeftBannerAD(AdSize size, AdPosition position);
    void LoadBottomRightBannerAD(AdSize size, AdPosition position);
    void LoadTopCenterBannerAD(AdSize size, AdPosition position);

    // [Rewarded-ad events] each writes its diagnostic line; they need no instance, so an event
    // that arrives after the scene has gone is still handled (a watched ad still pays).
    static void HandleRewardedAdLoaded();
    static void HandleRewardedAdFailedToLoad(const std::string& message);
    static void HandleRewardedAdOpening();
    static void HandleRewardedAdFailedToShow(const std::string& message);
    static void HandleRewardedAdClosed();
    static void HandleUserEarnedReward(const AdReward& reward);

    static void reset_statics();

    static void describe(Describe<AdScript>& d);

  protected:
    void awake() override;
    void on_destroy() override;

  private:
    /// Destroys the banner in `slot` (if any) and requests a new one there.
    void request_into(std::shared_ptr<BannerView>& slot, AdSize size, AdPosition position);
    static void destroy_banner(std::shared_ptr<BannerView>& slot);
};
