// One recorded call to a desktop ad stand-in, so that tests and logs can see what the game asked.
#pragma once

#include <string>

struct AdCall {
    /// "initialize", "banner.create", "banner.load", "banner.destroy", "interstitial.create",
    /// "interstitial.load", "interstitial.show", "rewarded.create", "rewarded.load",
    /// "rewarded.show", "video.initialize", "video.show".
    std::string op;
    /// The ad the call was about (0 for network-wide calls).
    int ad = 0;
    /// The ad unit (or the app or game id for "initialize").
    std::string unit;
    /// Size and position of a banner, the test flag of the video network, or an outcome.
    std::string detail;
};
