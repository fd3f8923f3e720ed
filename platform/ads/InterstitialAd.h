// A full-screen interstitial ad of the mobile ad network.
#pragma once

#include "platform/ads/AdTypes.h"

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void load_ad(const AdRequest& request) = 0;
    /// True once an ad has arrived and has not been shown yet.
    virtual bool is_loaded() const = 0;
    /// Covers the screen with the loaded ad until the player closes it; nothing when not loaded.
    virtual void show() = 0;
    virtual void destroy() = 0;
};
