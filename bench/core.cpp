// Costs of the object model: every-frame dispatch, delayed calls, cloning, and heap use of an
// idle frame.
#include "platform/app/Log.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneDriver.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

#include "bench/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Fills scenes with components whose callbacks merely increment an int, so the measured time is
// nearly all the object model's own. Two benchmarks time a single SceneDriver pass, one times
// instantiate(), and the last runs whole engine frames and counts allocations. Scenes and objects
// are set up before the timed loops.
class Ticker : public Behaviour<Ticker> {
  public:
    int ticks = 0;
    void update() override { ++ticks; }
    void Fire() { ++ticks; }
    // Registers Fire under the string that invoke() is given below; the two must match.
    static void describe(Describe<Ticker>& d) { d.method("Fire", &Ticker::Fire); }
};

void BM_EveryFrameDispatch(benchmark::State& state) {
    Log::set_echo(false);
    const int count = static_cast<int>(state.range(0));
    Scene scene("bench");
    scene.begin();
    for (int i = 0; i < count; ++i) scene.create_object("o").add_component<Ticker>();
    // Runs the pending starts here so that the first timed update does not include them.
    SceneDriver::run_pending_starts(scene);
    for (auto _ : state) {
        SceneDriver::run_update(scene);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EveryFrameDispatch)->Arg(10000);

void BM_DelayedCallScheduleAndFire(benchmark::State& state) {
    Time::reset();
    Scene scene("bench");
    scene.begin();
    Ticker& t = scene.create_object("o").add_component<Ticker>();
    for (auto _ : state) {
        // A delay of 0 makes the call due at once, so the pass below can fire it without a frame
        // advancing the clock.
        t.invoke("Fire", 0.0f);
        SceneDriver::run_scheduled(scene);
    }
    benchmark::DoNotOptimize(t.ticks);
}
BENCHMARK(BM_DelayedCallScheduleAndFire);

void BM_Clone50ObjectTemplate(benchmark::State& state) {
    Scene store("templates");
    GameObject& root = store.create_object("Tank");
    GameObject* parent = &root;
    for (int i = 1; i < 50; ++i) {
        // Every fifth part hangs from the root and the others from the part before, giving ten
        // chains: parts 1 to 4, 5 to 9, and so on up to 45 to 49. With the root that makes 50
        // objects.
        GameObject& g = store.create_object("part", (i % 5 == 0) ? &root.transform() : &parent->transform());
        g.add_component<Ticker>();
        parent = &g;
    }
    Scene scene("bench");
    scene.begin();
    for (auto _ : state) {
        GameObject& copy = scene.instantiate(root, Vec3(1, 0, 0), math::identity());
        // Removing the copy is untimed, and flushing at once keeps copies from piling up over the
        // iterations.
        state.PauseTiming();
        scene.destroy(copy);
        SceneDriver::flush_destroyed(scene);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Clone50ObjectTemplate);

void BM_IdleFrameHeapAllocations(benchmark::State& state) {
    Log::set_echo(false);
    Time::reset();
    SceneManager::reset();
    Engine engine;
    Scene& scene = SceneManager::start_scene(std::make_unique<Scene>("idle"));
    for (int i = 0; i < 1000; ++i) scene.create_object("o").add_component<Ticker>();
    for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60.0f); // warm up: starts, first list growth
    long long allocations = 0;
    for (auto _ : state) {
        // Reading the counter right around the frame keeps allocations made between iterations out
        // of the sum.
        const long long before = g_allocations.load();
        engine.frame(1.0f / 60.0f);
        allocations += g_allocations.load() - before;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    SceneManager::reset();
}
BENCHMARK(BM_IdleFrameHeapAllocations);
} // namespace
