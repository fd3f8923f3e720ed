// A full-screen rewarded ad of the mobile ad network, with the events it reports.
#pragma once

#include "platform/ads/AdTypes.h"

#include <functional>
#include <string>

/// Handlers for a rewarded ad's events. All of them run on the main loop; unset ones are skipped.
struct RewardedAdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failed_to_load;
    std::function<void()> opening;
    std::function<void(const std::string& message)> failed_to_show;
    std::function<void()> closed;
    std::function<void(const AdReward& reward)> user_earned_reward;
};

class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    virtual void load_ad(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    /// Shows the loaded ad; reports "failed to show" when none is loaded.
    virtual void show() = 0;
    /// Replaces the event handlers.
    virtual void subscribe(RewardedAdEvents events) = 0;
};
