// A banner of the mobile ad network: created at a size and position, loaded, destroyed.
#pragma once

#include "platform/ads/AdTypes.h"

class BannerView {
  public:
    virtual ~BannerView() = default;
    /// Requests an ad for the banner; it shows once the network has filled it.
    virtual void load_ad(const AdRequest& request) = 0;
    /// Takes the banner off the screen for good; later calls do nothing.
    virtual void destroy() = 0;
};
