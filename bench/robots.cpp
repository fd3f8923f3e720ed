// Ten robots of the shipped robot car template, unfolded and firing at a hero 20 m away: one frame
// (their aiming, firing, grips, animation, bullets and physics) against the same ten robots holding
// their fire at a dead hero.
#include "damage/DamageManager.h"
#include "enemies/HumanoidAI.h"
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
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
// Measures a frame of a ring of robots around one hero, either firing at him or holding fire
// because he is marked dead. RobotWorld builds the scene and runs it until the robots have had
// time to start shooting. Both benchmarks go through run(), which sets the hero's `dead` flag,
// gives the robots a few frames to react, checks through firing() that they are in the wanted
// state, and only then times frames. The two cases therefore share one setup and differ in that
// flag alone.
struct RobotWorld {
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;
    MyThirdPersonCharacter* motor = nullptr;
    std::vector<HumanoidAI*> fighters;

    explicit RobotWorld(int robots) {
        Log::set_echo(false);
        register_platform_types();
        register_game_types();
        StaticRegistry::reset_all();
        const std::string assets = std::string(MH_SOURCE_DIR) + "/assets";
        AssetLibrary::set_root(assets);
        LoadReport report;
        SceneManager::set_content_root(assets, report);
        engine = std::make_unique<Engine>();
        scene = &SceneManager::start_scene(std::make_unique<Scene>("robot bench"));
        scene->begin();
        GameObject& ground = scene->create_object("Ground");
        ground.set_layer(8);
        ground.transform().set_position(Vec3(0, -0.5f, 0));
        ground.add_component<BoxCollider>().set_size(Vec3(200, 1, 200));

        GameObject& hero = scene->create_object("Hero");
        hero.set_layer(9);
        hero.set_tag("Player");
        hero.add_component<CapsuleCollider>();
        Rigidbody& body = hero.add_component<Rigidbody>();
        // A kinematic body is not moved by forces or hits, so the hero stays at the centre and the
        // range to each robot does not change through him.
        body.set_is_kinematic(true);
        // 1 << 30 is 1,073,741,824 hit points, so that the bullets do not wear him down during a
        // run.
        hero.add_component<DamageManager>().HP = 1 << 30;
        motor = &hero.add_component<MyThirdPersonCharacter>();
        motor->set_enabled(false); // only its `dead` flag matters here

        GameObject* original = TemplateLibrary::get("RobotCar", report);
        // A missing template leaves `fighters` empty; run() then finds 0 fighters where it wants
        // 10 and reports an error instead of timing an empty scene.
        if (!original) return;
        for (int i = 0; i < robots; ++i) {
            // Divides the full circle by the robot count: of ten, robot 0 stands at (20, 0, 0) and
            // robot 5 at about (-20, 0, 0).
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(robots);
            GameObject& robot = scene->instantiate(
                *original, Vec3(20.0f * std::cos(a), 0, 20.0f * std::sin(a)), math::identity());
            robot.get_component<RobotAI>()->Target = hero;
            if (HumanoidAI* f = robot.get_component_in_children<HumanoidAI>(true)) fighters.push_back(f);
        }
        // Unfold, raise the guns and start firing.
        for (int i = 0; i < 240; ++i) engine->frame(1.0f / 60.0f);
    }
    ~RobotWorld() {
        // The engine is released by hand because member destructors run after this body, too late
        // to precede the two resets below.
        engine.reset();
        SceneManager::reset();
        TemplateLibrary::clear();
    }
    int firing() const {
        int n = 0;
        for (const HumanoidAI* f : fighters) n += f->shoot ? 1 : 0;
        return n;
    }
};

void run(benchmark::State& state, bool hero_dead) {
    RobotWorld w(static_cast<int>(state.range(0)));
    w.motor->dead = hero_dead;
    for (int i = 0; i < 10; ++i) w.engine->frame(1.0f / 60.0f);
    // Both counts must match: for ten robots that means 10 fighters found, with 10 shooting at a
    // live hero or 0 at a dead one. Otherwise the result would carry a label that does not fit
    // what was timed.
    if (static_cast<int>(w.fighters.size()) != state.range(0) ||
        w.firing() != (hero_dead ? 0 : state.range(0))) {
        state.SkipWithError("the robots are not all in the expected firing state");
        return;
    }
    for (auto _ : state) w.engine->frame(1.0f / 60.0f);
    state.counters["firing"] = static_cast<double>(w.firing());
}

void BM_RobotsFiringFrame(benchmark::State& state) {
    run(state, false);
}
void BM_RobotsHoldingFireFrame(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(BM_RobotsFiringFrame)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RobotsHoldingFireFrame)->Arg(10)->Unit(benchmark::kMicrosecond);
} // namespace
