// The mobile ad network SDK as the game uses it: banners, interstitials and rewarded ads.
// The network owns every ad it creates; the handles returned stay valid as long as they are held.
#pragma once

#include "platform/ads/AdTypes.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"

#include <memory>
#include <string>

class MobileAdNetwork {
  public:
    virtual ~MobileAdNetwork() = default;
    /// Starts the SDK for this application; calling it again is harmless.
    virtual void initialize(const std::string& app_id) = 0;
    virtual std::shared_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size,
                                                      AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) = 0;
    virtual std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id) = 0;
    /// Delivers what the network has finished since the last call (loads, closes, rewards), on the
    /// main loop. `real_dt` is the real time since the last call, seconds.
    virtual void pump(float /*real_dt*/) {}
};
