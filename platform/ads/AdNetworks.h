// The two ad networks the game talks to. Unless others are installed, these are the desktop
// stand-ins, configured from the "ads" settings when first used.
#pragma once

#include "platform/ads/MobileAdNetwork.h"
#include "platform/ads/VideoAdNetwork.h"

#include <memory>

class AdNetworks {
  public:
    static MobileAdNetwork& mobile();
    static VideoAdNetwork& video();
    /// Replaces the networks (a phone build installs the real SDKs here).
    static void install(std::unique_ptr<MobileAdNetwork> mobile, std::unique_ptr<VideoAdNetwork> video);
    /// Lets both networks deliver their events, at most once per frame (the engine's AdSystem
    /// calls it at the start of every frame; game code never pumps).
    static void pump(float real_dt);
    /// Drops both networks and every ad they hold; the next use creates fresh stand-ins (tests).
    static void reset();
};
