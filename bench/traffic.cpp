// Traffic: 60 cars driving with their drivers on a 2 km grid of one-way lanes (junctions at
// every crossing), per 1/60 s frame: the drivers' lane following, gap keeping and junction
// slowing, the simple-car motors and the physics steps of their bodies. The same 60 bodies
// standing parked with their drivers switched off give the physics floor, so the difference is
// what the traffic logic costs.
#include "platform/app/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/kits/SimpleCar.h"
#include "platform/kits/TrafficDriver.h"
#include "platform/kits/TrafficSpawner.h"
#include "platform/kits/TrafficWaypoint.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Measures frames of a street grid in three settings: cars driving, cars driving with an empty
// obstacle mask, and cars standing with their logic switched off. TrafficWorld lays out the
// waypoints, links them into one-way lanes, registers a car template and lets a spawner fill the
// streets before the constructor returns. Each benchmark then changes only the cars it finds in
// spawner->cars() and times plain engine frames. Comparing the three splits the cost into physics,
// lane logic and obstacle sweep.
struct TrafficWorld {
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;
    TrafficSpawner* spawner = nullptr;

    explicit TrafficWorld(int cars) {
        Log::set_echo(false);
        Time::reset();
        // The fixed seed comes before anything is built, so each world starts from the same random
        // sequence and the benchmarks compare like with like.
        Random::seed(7);
        // Worlds follow one another in a single process, so shared state is cleared on entry as
        // well as in the destructor; what another benchmark left behind does not leak in.
        SceneManager::reset();
        CollisionMatrix::reset();
        TemplateLibrary::clear();
        engine = std::make_unique<Engine>();
        scene = &SceneManager::start_scene(std::make_unique<Scene>("traffic bench"));
        GameObject& ground = scene->create_object("Ground");
        ground.transform().set_position(Vec3(0, -0.5f, 0));
        ground.add_component<BoxCollider>().set_size(Vec3(2400, 1, 2400));
        const int n = 20;
        std::vector<std::vector<TrafficWaypoint*>> at(n + 1);
        for (int row = 0; row <= n; ++row) {
            for (int col = 0; col <= n; ++col) {
                GameObject& g = scene->create_object("Lane");
                // 21 by 21 points, 100 m apart: index 0 lies at -1000, index 10 at 0 and index 20
                // at 1000.
                g.transform().set_position(Vec3(col * 100.0f - 1000.0f, 0, row * 100.0f - 1000.0f));
                at[row].push_back(&g.add_component<TrafficWaypoint>());
            }
        }
        const auto link = [](TrafficWaypoint& a, TrafficWaypoint& b) {
            // Only `a` learns of `b`, which is what makes a lane one-way.
            a.next.emplace_back(&b.game_object());
        };
        // Linking needs a second pass because a point refers to the next row, which must already
        // exist. Lanes run towards higher columns and higher rows: an inner point gets two exits,
        // a point on the last row or column one.
        for (int row = 0; row <= n; ++row) {
            for (int col = 0; col <= n; ++col) {
                if (col < n) link(*at[row][col], *at[row][col + 1]);
                if (row < n) link(*at[row][col], *at[row + 1][col]);
            }
        }
        // The far corner gets no exit from the loops above; this link back to the first point
        // keeps it from being a dead end.
        link(*at[n][n], *at[0][0]);
        GameObject& car = TemplateLibrary::store().create_object("BenchCar");
        car.add_component<Rigidbody>().set_mass(1200.0f);
        auto& box = car.add_component<BoxCollider>();
        box.set_size(Vec3(1.8f, 1.4f, 4.4f));
        box.set_center(Vec3(0, 0.7f, 0));
        car.add_component<TrafficDriver>();
        car.add_component<SimpleCar>();
        GameObject& hero = scene->create_object("Hero");
        hero.set_tag("Player");
        GameObject& traffic = scene->create_object("Traffic");
        spawner = &traffic.add_component<TrafficSpawner>();
        // The template is built in the library's store rather than in the scene, so the original
        // is not itself a car on the road.
        spawner->templates.push_back(TemplateRef{"BenchCar", Ref<GameObject>(car)});
        spawner->density = cars;
        spawner->radius = 400.0f;
        spawner->min_distance = 0.0f;
        // Set equal to the density, so that the per-frame limit does not stretch the filling over
        // many frames.
        spawner->per_frame = cars;
        // Fill the streets and let the traffic settle into its rhythm.
        for (int i = 0; i < 60 * 5; ++i) engine->frame(1.0f / 60.0f);
    }
    ~TrafficWorld() {
        engine.reset();
        SceneManager::reset();
        TemplateLibrary::clear();
        CollisionMatrix::reset();
    }
};

void BM_TrafficDriving(benchmark::State& state) {
    TrafficWorld w(static_cast<int>(state.range(0)));
    for (auto _ : state) w.engine->frame(1.0f / 60.0f);
    int driving = 0;
    // Counted after the timed loop, so the count costs the measurement nothing; it shows how many
    // cars were really driving at the end.
    for (const auto& c : w.spawner->cars())
        driving += c->get_component<TrafficDriver>()->is_driving() ? 1 : 0;
    state.counters["driving"] = driving;
}
BENCHMARK(BM_TrafficDriving)->Arg(60)->Unit(benchmark::kMicrosecond);

// The same without the drivers' obstacle sweep (lane bookkeeping only): what the sweep costs.
void BM_TrafficDrivingNoSweep(benchmark::State& state) {
    TrafficWorld w(static_cast<int>(state.range(0)));
    // The mask is cleared only after the constructor's 5 seconds, so the traffic settled with the
    // sweep still on, just as in the full case.
    for (const auto& c : w.spawner->cars()) c->get_component<TrafficDriver>()->obstacle_mask = 0;
    for (auto _ : state) w.engine->frame(1.0f / 60.0f);
}
BENCHMARK(BM_TrafficDrivingNoSweep)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_TrafficParked(benchmark::State& state) {
    TrafficWorld w(static_cast<int>(state.range(0)));
    // Spawner, drivers and motors are all switched off, leaving the bodies as the load. Their
    // speed is zeroed too, since a car would otherwise roll on with what it had.
    w.spawner->set_enabled(false);
    for (const auto& c : w.spawner->cars()) {
        c->get_component<TrafficDriver>()->set_enabled(false);
        c->get_component<SimpleCar>()->set_enabled(false);
        c->get_component<Rigidbody>()->set_velocity(Vec3(0.0f));
    }
    // Two simulated seconds for the bodies to come to rest before timing.
    for (int i = 0; i < 120; ++i) w.engine->frame(1.0f / 60.0f);
    for (auto _ : state) w.engine->frame(1.0f / 60.0f);
}
BENCHMARK(BM_TrafficParked)->Arg(60)->Unit(benchmark::kMicrosecond);

} // namespace
