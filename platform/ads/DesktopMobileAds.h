// The desktop stand-in for the mobile ad network: loads answer after a delay with a fill rate,
// events arrive in pump(), banners and full-screen ads are tracked for drawing and tests.
#pragma once

#include "platform/ads/AdCall.h"
#include "platform/ads/DesktopAdConfig.h"
#include "platform/ads/MobileAdNetwork.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DesktopMobileAds : public MobileAdNetwork {
  public:
    enum class Kind { Banner, Interstitial, Rewarded };
    enum class State { Idle, Loading, Loaded, Failed, Shown };

    /// What the stand-in knows of one ad it created.
    struct AdInfo {
        int id = 0;
        Kind kind = Kind::Banner;
        std::string unit;
        AdSize size;
        AdPosition position = AdPosition::Top;
        State state = State::Idle;
        bool destroyed = false;
    };
    /// The full-screen ad on screen.
    struct Showing {
        int id = 0;
        Kind kind = Kind::Interstitial;
        std::string unit;
        double seconds = 0.0; ///< real time it has been up
    };

    explicit DesktopMobileAds(DesktopAdConfig config = {});
    ~DesktopMobileAds() override;

    void initialize(const std::string& app_id) override;
    std::shared_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size,
                                              AdPosition position) override;
    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) override;
    std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id) override;
    void pump(float real_dt) override;

    /// The calls so far (the most recent thousand or so), oldest first.
    const std::vector<AdCall>& calls() const;
    void clear_calls();
    /// Calls of one kind ("banner.create"), oldest first.
    std::vector<AdCall> calls(const std::string& op) const;
    /// Banners created and not destroyed (filled or not).
    std::vector<AdInfo> live_banners() const;
    /// Banners on screen: filled and not destroyed.
    std::vector<AdInfo> visible_banners() const;
    /// An ad still in use: destroyed ones, and interstitials and rewarded ads whose handle is
    /// gone, are forgotten once off the screen with their events delivered.
    std::optional<AdInfo> ad(int id) const;
    std::optional<Showing> showing() const;
    /// The player taps the close button of the full-screen ad (nothing when none is up).
    void close_full_screen();
    const std::string& app_id() const;
    const DesktopAdConfig& config() const;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};
