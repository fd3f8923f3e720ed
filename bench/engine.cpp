// The cost of looking at the whole state: one state checksum and one scene dump of a scene of
// 1,000 objects (a spinning part and a physics crate each), as --checksum-every 1 pays per frame.
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/engine/SceneInspector.h"
#include "platform/engine/Spinner.h"
#include "platform/engine/StateChecksum.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {
// Builds a scene of parent and child pairs, then times two ways of reading all of it, a checksum
// and a dump. Both benchmarks register Spinner and build the scene once, outside the timed loop,
// then read it again and again without stepping it, so each pass works on the same state.
std::unique_ptr<Scene> busy_scene(int objects) {
    auto scene = std::make_unique<Scene>("Bench");
    for (int i = 0; i < objects / 2; ++i) {
        GameObject& wheel = scene->create_object("Wheel " + std::to_string(i));
        wheel.add_component<Spinner>();
        GameObject& crate = scene->create_object("Crate " + std::to_string(i), &wheel.transform());
        // Crates stand 2 apart in rows of 40, so no two share a place: crate 45 gets x = 5 * 2 =
        // 10 and z = 1 * 2 = 2.
        crate.transform().set_position(
            Vec3(static_cast<float>(i % 40) * 2.0f, 1.0f, static_cast<float>(i / 40) * 2.0f));
        crate.add_component<Rigidbody>();
        crate.add_component<BoxCollider>();
    }
    scene->begin();
    scene->extension<PhysicsWorld>();
    return scene;
}

void BM_StateChecksum(benchmark::State& state) {
    TypeRegistry::add<Spinner>();
    auto scene = busy_scene(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(StateChecksum::of(*scene));
    // Items are objects, so the reported rate is objects per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StateChecksum)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SceneDump(benchmark::State& state) {
    TypeRegistry::add<Spinner>();
    auto scene = busy_scene(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(SceneInspector::scene_state(*scene).dump());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneDump)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace
