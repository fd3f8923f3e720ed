// Heap use and physics rebuilds of real play: the shipped district scene with its hero, idle
// and walking, frame by frame as the game runs it headless.
#include "game/GameTypes.h"
#include "platform/ads/AdSystem.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiSystem.h"

#include "bench/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {
constexpr float k_frame = 1.0f / 60.0f;

/// Fresh statics and every type registered, as at the game's start.
void reset_game() {
    register_platform_types();
    register_game_types();
    StaticRegistry::reset_all();
    Log::set_echo(false);
    AssetLibrary::set_root(MH_SOURCE_DIR "/assets");
}

/// Loads the district; false (with the reason) when it cannot.
bool load_district(benchmark::State& state) {
    LoadReport report;
    if (!SceneManager::set_content_root(MH_SOURCE_DIR "/assets", report) ||
        !SceneManager::load_now("district", report)) {
        state.SkipWithError(report.text().c_str());
        return false;
    }
    return true;
}

/// Runs the measured frames: allocations per frame and physics rebuilds per 600 frames.
void measure(benchmark::State& state, float forward, float turn) {
    reset_game();
    // The systems of a headless game run, in the game's order.
    Engine engine;
    engine.add_system(std::make_unique<InputSystem>(false));
    engine.add_system(std::make_unique<ScriptRunner>());
    engine.add_system(std::make_unique<AudioSystem>(AudioSystem::Output::Silent));
    engine.add_system(std::make_unique<AdSystem>());
    engine.add_system(std::make_unique<UiSystem>());
    if (!load_district(state)) return;
    VirtualInput::set_axis("Vertical", forward);
    VirtualInput::set_axis("Horizontal", turn);
    // Warm up: starts, first growth of every reused buffer, the hero reaching its gait.
    for (int i = 0; i < 120; ++i) engine.frame(k_frame);
    Scene& scene = *SceneManager::active_scene();
    const PhysicsWorld* physics = scene.find_extension<PhysicsWorld>();
    GameObject* hero = scene.find_with_tag("Player");
    const Vec3 start = hero ? hero->transform().position() : Vec3(0.0f);
    const std::uint64_t rebuilds_before = physics ? physics->rebuild_count() : 0;
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load();
        engine.frame(k_frame);
        allocations += g_allocations.load() - before;
        ++frames;
    }
    const std::uint64_t rebuilds = physics ? physics->rebuild_count() - rebuilds_before : 0;
    // How far the hero got: shows the walking case really walks.
    state.counters["metres_moved"] = hero ? glm::length(hero->transform().position() - start) : 0.0;
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["rebuilds_per_600_frames"] =
        static_cast<double>(rebuilds) * 600.0 / static_cast<double>(frames);
    StaticRegistry::reset_all();
}

void BM_DistrictHeroIdle(benchmark::State& state) {
    measure(state, 0.0f, 0.0f);
}
BENCHMARK(BM_DistrictHeroIdle)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_DistrictHeroWalking(benchmark::State& state) {
    // Forward with a slight turn: the hero walks a wide circle on the plaza.
    measure(state, 0.5f, 0.2f);
}
BENCHMARK(BM_DistrictHeroWalking)->Iterations(600)->Unit(benchmark::kMicrosecond);
} // namespace
