// A blast reaching many bodies at once: the frame in which MyExplosion finds, damages, pushes and
// spins 50 (or 200) damageable rigid bodies, with or without shattering 10 breakable props,
// against a frame of the same world without a blast.
#include "damage/DamageManager.h"
#include "damage/MyExplosion.h"
#include "game/GameTypes.h"
#include "platform/app/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/kits/Breakable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {
struct BlastWorld {
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;
    std::vector<Breakable*> props;
    std::vector<std::pair<Rigidbody*, Vec3>> bodies_at;

    BlastWorld(int bodies, int prop_count) {
        Log::set_echo(false);
        register_platform_types();
        register_game_types();
        StaticRegistry::reset_all();
        engine = std::make_unique<Engine>();
        scene = &SceneManager::start_scene(std::make_unique<Scene>("blast bench"));
        scene->begin();
        GameObject& ground = scene->create_object("Ground");
        ground.transform().set_position(Vec3(0, -0.5f, 0));
        ground.add_component<BoxCollider>().set_size(Vec3(200, 1, 200));
        // Bodies on a ring of rings inside the radius, hit points enough for every blast.
        for (int i = 0; i < bodies; ++i) {
            const float a = static_cast<float>(i) * 2.399f; // golden angle
            const float r = 1.0f + 8.0f * std::sqrt(static_cast<float>(i) / static_cast<float>(bodies));
            GameObject& g = scene->create_object("Body");
            g.transform().set_position(Vec3(r * std::cos(a), 0.5f, r * std::sin(a)));
            g.add_component<BoxCollider>();
            Rigidbody& body = g.add_component<Rigidbody>();
            body.set_mass(50.0f);
            bodies_at.emplace_back(&body, g.transform().position());
            g.add_component<DamageManager>().HP = 1 << 30;
        }
        for (int i = 0; i < prop_count; ++i) {
            GameObject& g = scene->create_object("Prop");
            g.transform().set_position(Vec3(static_cast<float>(i) - 5.0f, 0, 9.0f));
            g.add_component<BoxCollider>().set_size(Vec3(0.8f, 1.0f, 0.5f));
            g.add_component<MeshRenderer>();
            Breakable& b = g.add_component<Breakable>();
            b.piece_life = 0.05f; // gone again within a few frames, so pieces do not pile up
            props.push_back(&b);
        }
        for (int i = 0; i < 30; ++i) engine->frame(1.0f / 60.0f);
    }
    ~BlastWorld() {
        engine.reset();
        SceneManager::reset();
    }
    /// Everything back in place between blasts.
    void reset() {
        for (auto& [body, at] : bodies_at) {
            body->set_position(at);
            body->set_velocity(Vec3(0.0f));
            body->set_angular_velocity(Vec3(0.0f));
        }
        for (Breakable* p : props) {
            p->reset();
            p->game_object().set_active(true);
        }
    }
    void blast() {
        GameObject& g = scene->create_object("Explosion");
        MyExplosion& e = g.add_component<MyExplosion>();
        e.Radius = 10.0f;
        e.pushForce = 20000.0f;
        e.DetectLayer = 0xffffffffu;
        e.forceDirection = MyExplosion::forceDirections::Forward_Up;
    }
};

void BM_BlastFrame(benchmark::State& state) {
    BlastWorld w(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        w.reset();
        w.engine->frame(1.0f / 60.0f); // the old pieces go
        w.blast();
        state.ResumeTiming();
        w.engine->frame(1.0f / 60.0f); // start, then the blast itself
    }
}
// Arguments: bodies, breakable props (each shatters into 8 pieces).
BENCHMARK(BM_BlastFrame)->Args({50, 0})->Args({50, 10})->Args({200, 0})->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutBlast(benchmark::State& state) {
    BlastWorld w(static_cast<int>(state.range(0)), 10);
    for (auto _ : state) w.engine->frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithoutBlast)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
} // namespace
