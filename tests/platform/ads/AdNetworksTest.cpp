// The networks' event pump: the engine's ad system delivers their events; a second ask in the
// same frame changes nothing, and the networks advance by real time.
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdStatics.h"
#include "platform/ads/AdSystem.h"
#include "platform/ads/DesktopMobileAds.h"
#include "platform/ads/DesktopVideoAds.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

TEST(AdNetworks, PumpsOncePerFrameInRealTime) {
    register_ad_statics();
    StaticRegistry::reset_all();
    DesktopAdConfig config;
    config.load_seconds = 1.0f;
    AdNetworks::install(std::make_unique<DesktopMobileAds>(config),
                        std::make_unique<DesktopVideoAds>(config));
    {
        Engine engine;
        engine.add_system(std::make_unique<AdSystem>());
        auto ad = AdNetworks::mobile().create_interstitial("unit");
        ad->load_ad({});
        Time::set_time_scale(0.0f); // frozen game: ads still load
        engine.frame(0.6f);
        AdNetworks::pump(0.6f); // a second ask in the same frame is ignored
        EXPECT_FALSE(ad->is_loaded());
        engine.frame(0.6f);
        EXPECT_TRUE(ad->is_loaded());
    }
    StaticRegistry::reset_all();
}
