// Enemies firing at the hero: the whole frame (AI, animation, weapons, projectiles, physics) with
// 20 shipped policemen out of their cars and 10 shipped robots unfolded, aiming and firing at a
// living hero.
// Each kind of enemy is one populate function; add a kind with its own function and a line in
// Crowd, and a benchmark argument for its count.
#include "bench/CountingAllocator.h"

#include "damage/DamageManager.h"
#include "enemies/HumanoidAI.h"
#include "enemies/PoliceManAI.h"
#include "enemies/PoliceManKickStart.h"
#include "enemies/RobotAI.h"
#include "game/GameTypes.h"
#include "hero/MyThirdPersonCharacter.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/LoadReport.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {
constexpr float k_frame = 1.0f / 60.0f;

struct Crowd {
    int policemen = 0;
    int robots = 0;
    bool hero_alive = true; // false: they follow and aim, but hold fire
};

struct FireWorld {
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;
    GameObject* hero = nullptr;
    int firing = 0;

    explicit FireWorld(const Crowd& crowd) {
        Log::set_echo(false);
        register_platform_types();
        register_game_types();
        StaticRegistry::reset_all();
        const std::string assets = std::string(MH_SOURCE_DIR) + "/assets";
        AssetLibrary::set_root(assets);
        LoadReport report;
        if (!SceneManager::set_content_root(assets, report))
            std::fprintf(stderr, "%s\n", report.text().c_str());
        engine = std::make_unique<Engine>();
        scene = &SceneManager::start_scene(std::make_unique<Scene>("enemy fire bench"));
        scene->begin();
        GameObject& ground = scene->create_object("Ground");
        ground.set_layer(8);
        ground.transform().set_position(Vec3(0, -0.5f, 0));
        ground.add_component<BoxCollider>().set_size(Vec3(200, 1, 200));
        // A living hero that soaks up every shot: a tall body on the hero's layer.
        hero = &scene->create_object("Hero");
        hero->set_tag("Player");
        hero->set_layer(9);
        hero->add_component<MyThirdPersonCharacter>().dead = !crowd.hero_alive;
        hero->add_component<BoxCollider>().set_size(Vec3(2, 8, 2));
        hero->add_component<DamageManager>().HP = 1 << 30;
        add_policemen(crowd.policemen);
        add_robots(crowd.robots);
        // Out of their cars (1.6 s), unfolded (robots), then a few seconds so shots and pooled
        // bullets settle.
        for (int i = 0; i < 360; ++i) engine->frame(k_frame);
        for (PoliceManAI* ai : scene->find_objects_of_type<PoliceManAI>()) firing += ai->shoot ? 1 : 0;
        for (HumanoidAI* ai : scene->find_objects_of_type<HumanoidAI>()) firing += ai->shoot ? 1 : 0;
    }
    ~FireWorld() {
        engine.reset();
        SceneManager::reset();
        TemplateLibrary::clear();
    }

    void add_robots(int n);
    /// Policemen on a ring 12-20 m around the hero, each just let out of a car.
    void add_policemen(int n) {
        LoadReport report;
        GameObject* proto = TemplateLibrary::get("PoliceMan", report);
        if (!proto) {
            std::fprintf(stderr, "%s\n", report.text().c_str());
            return;
        }
        for (int i = 0; i < n; ++i) {
            const float a = static_cast<float>(i) * 2.399f;
            const float r = 12.0f + 8.0f * static_cast<float>(i % 5) / 4.0f;
            GameObject& man =
                scene->instantiate(*proto, Vec3(r * std::cos(a), 0, r * std::sin(a)), math::identity());
            man.get_component<PoliceManKickStart>()->Target = *hero;
        }
    }
};

/// Robots of the shipped robot car template on a ring 20 m round the hero, chasing it.
void FireWorld::add_robots(int n) {
    LoadReport report;
    GameObject* proto = TemplateLibrary::get("RobotCar", report);
    if (!proto) {
        std::fprintf(stderr, "%s\n", report.text().c_str());
        return;
    }
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        GameObject& robot =
            scene->instantiate(*proto, Vec3(20.0f * std::cos(a), 0, 20.0f * std::sin(a)), math::identity());
        robot.get_component<RobotAI>()->Target = *hero;
    }
}

void BM_EnemiesFiringFrame(benchmark::State& state) {
    FireWorld w(
        Crowd{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0});
    const long long before = g_allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        w.engine->frame(k_frame);
        ++frames;
    }
    state.counters["firing"] = w.firing;
    state.counters["allocs/frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames ? frames : 1);
}
// Arguments: policemen, robots, whether the hero lives (they fire only at a living hero).
BENCHMARK(BM_EnemiesFiringFrame)
    ->Args({0, 0, 1})
    ->Args({20, 0, 1})
    ->Args({20, 0, 0})
    ->Args({20, 10, 1})
    ->Args({20, 10, 0})
    ->Unit(benchmark::kMicrosecond);
} // namespace
