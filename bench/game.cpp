// The whole game at its heaviest level: "Gameplay 1" at level index 6 with its cast live, the
// hero (kept alive) walking a circuit, punching and kicking through it, as the headless game runs
// it. Reports the simulation cost per frame (everything but drawing) as median and 99th
// percentile, split by engine system, and the heap allocations of the measured frames.
//
// A busier city: BENCH_DENSITY=N (environment) raises every street spawner's `density` (the
// traffic's and the pavement's) by N before the level starts, e.g. BENCH_DENSITY=100 for 100 more
// cars and 100 more pedestrians kept round the hero. Unset or 0: the level as shipped.
#include "damage/DamageManager.h"
#include "enemies/FightingPed.h"
#include "enemies/HeliController.h"
#include "enemies/PedestrianController.h"
#include "enemies/PoliceManAI.h"
#include "enemies/RobotAI.h"
#include "enemies/TankController.h"
#include "game/GameTypes.h"
#include "platform/ads/AdSystem.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameProfile.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/Projectile.h"
#include "platform/kits/RagdollGetUp.h"
#include "platform/kits/SimpleCar.h"
#include "platform/kits/TrafficSpawner.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BulletPool.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/ui/UiSystem.h"

#include "bench/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
/// Bullet allocates through its own hook (our pool), not operator new: what reaches the heap there
/// is the pool's refills, counted apart.
long long bullet_heap_uses() {
    return BulletPool::stats().heap_refills;
}

constexpr float k_frame = 1.0f / 60.0f;
constexpr int k_level = 6;
constexpr float k_warm_up_seconds = 20.0f; // the level wakes, the cast arrives, the fight begins
constexpr float k_measured_seconds = 60.0f;

/// The player's part, fed to the input layer each frame as a player's thumbs would: after the
/// level's start button, a wide circuit through the level's streets, changing direction every
/// four seconds, with a punch every half second and a kick every second and a half.
void play(int frame) {
    const float t = static_cast<float>(frame) * k_frame;
    static constexpr float k_dirs[][2] = {{0.0f, 1.0f}, {0.8f, 0.4f}, {0.0f, -1.0f}, {-0.8f, 0.4f}};
    const float* d = k_dirs[static_cast<int>(t / 4.0f) % 4];
    VirtualInput::set_axis("Horizontal", d[0]);
    VirtualInput::set_axis("Vertical", d[1]);
    VirtualInput::set_button("Crouch", frame % 30 == 0);
    VirtualInput::set_button("kick", frame % 90 == 45);
}

/// Who is in play: the live members of each part of the cast, counted over the scene.
struct Census {
    enum Kind { Tanks, Helicopters, Police, Robots, Traffic, Pedestrians, Fighters, Ragdolls, Count };
    static constexpr const char* k_names[Count] = {"tanks",   "helicopters", "police",   "robots",
                                                   "traffic", "pedestrians", "fighters", "ragdolls"};
    std::array<int, Count> n{};

    static Census take(const Scene& scene) {
        Census c;
        for (const auto& object : scene.objects()) {
            if (!object->active_in_hierarchy()) continue;
            const auto live = [&](auto* component) {
                return component && component->is_active_and_enabled();
            };
            if (live(object->get_component<TankController>())) ++c.n[Tanks];
            if (live(object->get_component<HeliController>())) ++c.n[Helicopters];
            if (auto* p = object->get_component<PoliceManAI>(); live(p) && !p->dead) ++c.n[Police];
            if (auto* r = object->get_component<RobotAI>(); live(r) && !r->dead) ++c.n[Robots];
            if (live(object->get_component<SimpleCar>())) ++c.n[Traffic];
            if (live(object->get_component<PedestrianController>())) ++c.n[Pedestrians];
            if (live(object->get_component<FightingPed>())) ++c.n[Fighters];
            if (auto* g = object->get_component<RagdollGetUp>(); live(g) && g->ragdolled()) ++c.n[Ragdolls];
        }
        return c;
    }
};

struct Percentiles {
    double median = 0.0;
    double p99 = 0.0;
};

/// The extra street density asked for by BENCH_DENSITY (0 when unset or not a whole number >= 0).
int extra_density() {
    const char* text = std::getenv("BENCH_DENSITY");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return *end == '\0' && n >= 0 && n <= 10000 ? static_cast<int>(n) : 0;
}

Percentiles percentiles(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) {
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))];
    };
    return {at(0.5), at(0.99)};
}

void BM_GameLevel6(benchmark::State& state) {
    register_platform_types();
    register_game_types();
    StaticRegistry::reset_all();
    Log::set_echo(false);
    AssetLibrary::set_root(MH_SOURCE_DIR "/assets");
    const std::filesystem::path cache = std::filesystem::temp_directory_path() / "mh_bench_game_navmesh";
    NavMesh::set_cache_folder(cache);
    Random::seed(1);
    set_start_level_index(k_level);

    Engine engine;
    engine.add_system(std::make_unique<InputSystem>(false));
    // Scripted play only taps the level's start button; the bench feeds the rest of the input.
    auto script = std::make_unique<ScriptRunner>();
    std::string error;
    if (!script->load_text("at 0.6 tap PlayButton\n", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.add_system(std::move(script));
    engine.add_system(std::make_unique<AudioSystem>(AudioSystem::Output::Silent));
    engine.add_system(std::make_unique<AdSystem>());
    engine.add_system(std::make_unique<UiSystem>());
    LoadReport report;
    if (!SceneManager::set_content_root(MH_SOURCE_DIR "/assets", report)) {
        state.SkipWithError(report.text().c_str());
        return;
    }
    // Which layers pass through each other (layers.json), as the game sets it at start.
    if (!CollisionMatrix::load_content(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!SceneManager::load_now("Gameplay 1", report)) {
        state.SkipWithError(report.text().c_str());
        return;
    }
    Scene& scene = *SceneManager::active_scene();
    const int extra = extra_density();
    for (TrafficSpawner* spawner : scene.find_objects_of_type<TrafficSpawner>(true))
        spawner->density += extra;
    state.counters["extra_density"] = extra;
    DamageManager* hero = nullptr;
    if (GameObject* h = scene.find_with_tag("Player")) hero = h->get_component<DamageManager>();
    // The fight's blasts: every two seconds a kill's blast (a rocket impact or a wreck's) goes off a few
    // metres ahead of the hero, knocking down whoever stands there. It comes from the scene's effect
    // pool, as a rocket's impact does in the game.
    const GameObject* blast = nullptr;
    for (const Projectile* p : scene.find_objects_of_type<Projectile>(true))
        if (!blast && p->Impact) blast = p->Impact.root.try_get();
    for (const DamageManager* d : scene.find_objects_of_type<DamageManager>(true))
        if (!blast && d->Effect) blast = d->Effect.root.try_get();
    int frame = 0;
    int blasts = 0;
    const auto step = [&] {
        // The hero is kept standing so the fight never ends in the failure dialog.
        if (hero) hero->hp = 100000;
        play(frame++);
        engine.frame(k_frame);
    };
    const auto spawn_blast = [&] {
        if (!blast || !hero || frame % 120 != 60) return;
        const Transform& h = hero->transform();
        scene.extension<KitPool>().spawn_effect(*blast, h.position() + h.forward() * 6.0f, h.rotation());
        ++blasts;
    };
    for (int i = 0; i < static_cast<int>(k_warm_up_seconds / k_frame); ++i) {
        spawn_blast();
        step();
    }

    const KitPool* pool = scene.find_extension<KitPool>();
    const std::size_t pooled_before = pool ? pool->created() : 0;
    // Cars and pedestrians the street spawners clone while measuring (0 once their pools cover
    // what leaves and comes back).
    const auto street_clones = [&](bool pavement) {
        std::size_t n = 0;
        for (const TrafficSpawner* s : scene.find_objects_of_type<TrafficSpawner>(true))
            n += s->pavement == pavement ? s->created() : 0;
        return n;
    };
    const std::size_t cars_before = street_clones(false);
    const std::size_t people_before = street_clones(true);
    const int blasts_before = blasts;
    FrameProfile::set_enabled(true);
    const auto frames_measured = static_cast<std::size_t>(state.max_iterations);
    std::array<std::vector<double>, FrameProfile::k_sections> by_section;
    for (auto& v : by_section) v.reserve(frames_measured);
    std::vector<double> totals;
    totals.reserve(frames_measured);
    long long allocations = 0;
    long long most_in_a_frame = 0;
    long long frames_allocating = 0;
    long long bullet_allocations = 0;
    long long bullet_hand_outs = 0;
    long long frames = 0;
    // The cast is counted every half second, outside the counted allocations and the profile.
    std::array<double, Census::Count> cast_sum{};
    std::array<int, Census::Count> cast_min;
    cast_min.fill(1 << 30);
    std::array<int, Census::Count> cast_max{};
    int censuses = 0;
    for (auto _ : state) {
        spawn_blast();
        const long long before = g_allocations.load();
        const long long bullet_before = bullet_heap_uses();
        const long long handed_before = BulletPool::stats().hand_outs;
        step();
        const long long bullet = bullet_heap_uses() - bullet_before;
        const long long this_frame = g_allocations.load() - before + bullet;
        allocations += this_frame;
        most_in_a_frame = std::max(most_in_a_frame, this_frame);
        frames_allocating += this_frame > 0 ? 1 : 0;
        bullet_allocations += bullet;
        bullet_hand_outs += BulletPool::stats().hand_outs - handed_before;
        ++frames;
        if (frames % 30 == 0) {
            const Census c = Census::take(scene);
            for (int k = 0; k < Census::Count; ++k) {
                cast_sum[k] += c.n[k];
                cast_min[k] = std::min(cast_min[k], c.n[k]);
                cast_max[k] = std::max(cast_max[k], c.n[k]);
            }
            ++censuses;
        }
        totals.push_back(FrameProfile::simulation_seconds() * 1000.0);
        for (std::size_t i = 0; i < FrameProfile::k_sections; ++i)
            by_section[i].push_back(FrameProfile::seconds(static_cast<ProfileSection>(i)) * 1000.0);
    }
    FrameProfile::set_enabled(false);

    const Percentiles total = percentiles(totals);
    state.counters["sim_ms_median"] = total.median;
    state.counters["sim_ms_p99"] = total.p99;
    for (std::size_t i = 0; i < FrameProfile::k_sections; ++i) {
        const auto section = static_cast<ProfileSection>(i);
        if (section == ProfileSection::Render) continue;
        const Percentiles p = percentiles(by_section[i]);
        state.counters[std::string(FrameProfile::name(section)) + "_ms_median"] = p.median;
        state.counters[std::string(FrameProfile::name(section)) + "_ms_p99"] = p.p99;
    }
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // How the allocations fall: the most in any one frame, and how many frames allocated at all.
    state.counters["allocations_most_in_a_frame"] = static_cast<double>(most_in_a_frame);
    state.counters["frames_allocating"] = static_cast<double>(frames_allocating);
    // Of those, the ones inside Bullet (its pool taking more memory from the heap).
    state.counters["bullet_allocations_per_frame"] =
        static_cast<double>(bullet_allocations) / static_cast<double>(frames);
    // Blocks the pool handed to Bullet, served from its free lists (collision algorithms and
    // caches for each new touching pair).
    state.counters["bullet_blocks_per_frame"] =
        static_cast<double>(bullet_hand_outs) / static_cast<double>(frames);
    // Copies the pools still had to make while measuring (0 once they cover what is in flight).
    state.counters["pool_copies_made"] = static_cast<double>(pool ? pool->created() - pooled_before : 0);
    state.counters["street_car_clones_made"] = static_cast<double>(street_clones(false) - cars_before);
    state.counters["street_pedestrian_clones_made"] =
        static_cast<double>(street_clones(true) - people_before);
    // What was live: the cast the figures are for.
    int active = 0;
    for (const auto& object : scene.objects()) active += object->active_in_hierarchy() ? 1 : 0;
    state.counters["active_objects"] = active;
    state.counters["blasts"] = blasts - blasts_before;
    for (int k = 0; censuses > 0 && k < Census::Count; ++k) {
        const std::string name = Census::k_names[k];
        state.counters[name + "_mean"] = cast_sum[k] / censuses;
        state.counters[name + "_min"] = cast_min[k];
        state.counters[name + "_max"] = cast_max[k];
    }
    SceneManager::unload();
    StaticRegistry::reset_all();
}
BENCHMARK(BM_GameLevel6)
    ->Iterations(static_cast<int>(k_measured_seconds / k_frame))
    ->Unit(benchmark::kMicrosecond);
} // namespace
