// The shipped traffic test scene, loaded and run headless: its lane network passes the lane
// check, the spawner fills the streets around the target and keeps them full for a minute of
// traffic with every car still driving (nobody crashed into anybody), and every car's wheels
// turn as it drives.
#include "game/GameTypes.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/LoadReport.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/kits/SimpleCar.h"
#include "platform/kits/TrafficDriver.h"
#include "platform/kits/TrafficSpawner.h"
#include "platform/kits/TrafficSystem.h"

#include <gtest/gtest.h>

TEST(TrafficScene, StreetsStayFullAndNobodyCrashes) {
    Log::set_echo(false);
    Time::reset();
    Random::seed(3);
    register_platform_types();
    register_game_types(); // the cars carry the game's DamageManager
    const std::string assets = std::string(MH_SOURCE_DIR) + "/assets";
    AssetLibrary::set_root(assets);
    LoadReport report;
    ASSERT_TRUE(SceneManager::set_content_root(assets, report)) << report.text();
    Engine engine;
    ASSERT_TRUE(SceneManager::load_now("traffic", report)) << report.text();
    Scene& scene = *SceneManager::active_scene();
    EXPECT_EQ(scene.extension<TrafficSystem>().check(), std::vector<std::string>{});
    TrafficSpawner* spawner = scene.find_object_of_type<TrafficSpawner>();
    ASSERT_NE(spawner, nullptr);

    std::vector<std::pair<Ref<GameObject>, float>> spins;
    int rolling = 0;
    for (int i = 0; i < 60 * 60; ++i) {
        engine.frame(1.0f / 60.0f);
        if (i == 60 * 5) {
            EXPECT_EQ(spawner->driving_near(), spawner->density);
            for (const auto& car : spawner->cars())
                spins.emplace_back(car, car->get_component<SimpleCar>()->wheel_spin());
        }
        if (i == 60 * 5 + 2) {
            // Two frames later every car that rolls has turned its wheels.
            for (const auto& [car, before] : spins) {
                const SimpleCar* motor = car->get_component<SimpleCar>();
                if (motor->ai_speed() < 2.0f) continue;
                ++rolling;
                EXPECT_GT(std::abs(motor->wheel_spin() - before), 1.0f) << car->name();
            }
            EXPECT_GT(rolling, 0);
        }
    }
    EXPECT_EQ(spawner->driving_near(), spawner->density);
    int let_go = 0;
    for (const auto& car : spawner->cars()) {
        const TrafficDriver* d = car->get_component<TrafficDriver>();
        if (!d->is_driving()) {
            ++let_go;
            ADD_FAILURE() << car->name() << " let go: " << d->let_go_reason() << " at "
                          << car->transform().position().x << ", " << car->transform().position().z;
        }
    }
    EXPECT_EQ(let_go, 0);
    for (std::string_view line : Log::recent()) {
        if (line.starts_with("error") || line.starts_with("warning")) ADD_FAILURE() << line;
    }
    SceneManager::reset();
    TemplateLibrary::clear();
    AssetLibrary::clear();
}
