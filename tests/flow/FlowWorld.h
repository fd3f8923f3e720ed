// A headless game for level-flow tests: the fixture content (main menu, level selection and a
// small gameplay scene), fresh statics, desktop ad stand-ins, and frames of 1/60 s.
#pragma once

#include "ads/AdScript.h"
#include "flow/GameDialogs.h"
#include "flow/GameManager.h"
#include "flow/GamePlay.h"
#include "flow/GlobalScripts.h"
#include "game/GameTypes.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdSystem.h"
#include "platform/ads/DesktopMobileAds.h"
#include "platform/ads/DesktopVideoAds.h"
#include "platform/app/Log.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

inline constexpr float k_frame = TestWorld::k_frame;

/// Every static back to a fresh process's value, and ad stand-ins with the given settings.
inline void reset_flow_statics(DesktopAdConfig ads = {}) {
    reset_test_statics();
    AdNetworks::install(std::make_unique<DesktopMobileAds>(ads), std::make_unique<DesktopVideoAds>(ads));
}

inline DesktopMobileAds& mobile_ads() {
    return dynamic_cast<DesktopMobileAds&>(AdNetworks::mobile());
}
inline DesktopVideoAds& video_ads() {
    return dynamic_cast<DesktopVideoAds&>(AdNetworks::video());
}

class FlowWorld {
  public:
    /// The video network gets no ads unless `video_fill` is raised; the mobile one fills all.
    /// Without a level, CurrLevelIndex stays as a fresh process has it. The goal is set as the
    /// wave table would set it.
    explicit FlowWorld(std::optional<int> level = std::nullopt, float video_fill = 0.0f, int goal = 4)
        : world_(std::string(MH_SOURCE_DIR) + "/tests/flow/fixtures") {
        DesktopAdConfig ads;
        ads.load_seconds = 0.5f;
        ads.video_fill = video_fill;
        AdNetworks::install(std::make_unique<DesktopMobileAds>(ads), std::make_unique<DesktopVideoAds>(ads));
        if (level) GlobalScripts::CurrLevelIndex = *level;
        GamePlay::TotalEnemies = goal;
        world_.add_system<AdSystem>();
        world_.load("Gameplay 1");
    }

    void frames(int n) { world_.frames(n); }
    /// Frames until `done` holds (at most `limit`); the number of frames run.
    template <class F> int frames_until(F done, int limit = 3000) { return world_.frames_until(done, limit); }
    /// Settles the scene and taps the start gate.
    void start_play() {
        frames_until([&] { return active("PlayButton"); });
        GameManager::instance->StartGame();
        frames(1);
    }

    Scene& scene() const { return *SceneManager::active_scene(); }
    GameObject& object(const std::string& name) const {
        GameObject* g = nullptr;
        for (const auto& o : scene().objects()) {
            if (o->name() == name) g = o.get();
        }
        if (!g) throw std::runtime_error("no object " + name);
        return *g;
    }
    bool active(const std::string& name) const { return object(name).active_self(); }
    /// Destroys enemies up to the goal; the win check sees it in the next frame.
    static void meet_goal() { GamePlay::EnemyCount = GamePlay::TotalEnemies; }
    Engine& engine() { return world_.engine(); }
    /// Banners of one position created so far.
    static int banners_at(AdPosition position) {
        int n = 0;
        for (const AdCall& c : mobile_ads().calls("banner.create")) {
            if (c.detail.ends_with(std::string(" ") + ad_position_name(position))) ++n;
        }
        return n;
    }

  private:
    TestWorld world_;
};
