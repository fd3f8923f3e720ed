// Ragdolls under load: the frame of a blast that reaches 50 rigid bodies and knocks 20 ragdoll
// fighters down at once (each goes limp, its torso pushed), and the frames that follow while the
// 20 ragdolls lie limp, against a frame of the same world standing animated.
#include "damage/DamageManager.h"
#include "damage/MyExplosion.h"
#include "enemies/FightingPed.h"
#include "game/GameTypes.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/kits/RagdollGetUp.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
// Times one engine frame of the same staged world in three conditions: hit by a blast, with the
// fighters limp, and with them standing. RagdollWorld builds the scene and keeps raw pointers to
// the fighters and crates along with their starting places. The blast case calls reset() and then
// blast() with the clock stopped and measures the single frame that follows; the other two time
// frame after frame and restore nothing in between. Each step is the fixed k_frame, so every
// iteration simulates the same span of time.
constexpr float k_frame = 1.0f / 60.0f;

// The raw pointers are borrowed from the scene and are good only while it lives. The two paired
// lists hold the place reset() puts each object back to.
struct RagdollWorld {
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;
    std::vector<RagdollGetUp*> ragdolls;
    std::vector<std::pair<GameObject*, Vec3>> fighters_at;
    std::vector<std::pair<Rigidbody*, Vec3>> bodies_at;

    RagdollWorld() {
        Log::set_echo(false);
        register_platform_types();
        register_game_types();
        StaticRegistry::reset_all();
        AssetLibrary::set_root(std::string(MH_SOURCE_DIR) + "/assets");
        LoadReport report;
        SceneManager::set_content_root(std::string(MH_SOURCE_DIR) + "/assets", report);
        engine = std::make_unique<Engine>();
        scene = &SceneManager::start_scene(std::make_unique<Scene>("ragdoll bench"));
        scene->begin();
        GameObject& ground = scene->create_object("Ground");
        ground.transform().set_position(Vec3(0, -0.5f, 0));
        ground.add_component<BoxCollider>().set_size(Vec3(300, 1, 300));
        GameObject& hero = scene->create_object("Hero");
        hero.transform().set_position(Vec3(0, 0, 100));
        GameObject* proto = TemplateLibrary::get("StreetFighterRed", report);
        // 20 fighters on a ring 6 m round the blast, named so that the blast knocks them down.
        for (int i = 0; i < 20; ++i) {
            // Twenty steps of 0.314159 rad close the circle (6.28318): fighter 0 stands at (6, 0,
            // 0), and fighter 5, at 1.5708 rad, at about (0, 0, 6).
            const float a = static_cast<float>(i) * 0.314159f;
            const Vec3 at(6.0f * std::cos(a), 0.0f, 6.0f * std::sin(a));
            GameObject& f = scene->instantiate(*proto, at, math::identity());
            f.set_name("Rhino");
            f.get_component<FightingPed>()->Target = Ref<GameObject>(&hero);
            ragdolls.push_back(f.get_component<RagdollGetUp>());
            fighters_at.emplace_back(&f, at);
        }
        // 50 crates inside the radius, hit points enough for every blast.
        for (int i = 0; i < 50; ++i) {
            const float a = static_cast<float>(i) * 2.399f;
            // The square root spreads the crates evenly over the area instead of crowding them at
            // the centre. Crate 0 lies 1.5 m out and crate 49 at 1.5 + 7 * sqrt(0.98), about 8.43
            // m, still inside the blast's radius of 10.
            const float r = 1.5f + 7.0f * std::sqrt(static_cast<float>(i) / 50.0f);
            GameObject& g = scene->create_object("Crate");
            g.transform().set_position(Vec3(r * std::cos(a), 0.5f, r * std::sin(a)));
            g.add_component<BoxCollider>();
            Rigidbody& body = g.add_component<Rigidbody>();
            body.set_mass(50.0f);
            bodies_at.emplace_back(&body, g.transform().position());
            g.add_component<DamageManager>().HP = 1 << 30;
        }
        // Half a simulated second to settle before anything is timed.
        for (int i = 0; i < 30; ++i) engine->frame(k_frame);
    }
    ~RagdollWorld() {
        // Left to itself, the member would be destroyed only after this body, when the scene
        // manager and the templates have already been cleared.
        engine.reset();
        SceneManager::reset();
        TemplateLibrary::clear();
    }
    /// Everyone standing where they started.
    void reset() {
        for (RagdollGetUp* r : ragdolls) r->set_ragdolled(false);
        for (int i = 0; i < 30; ++i) engine->frame(k_frame);
        // Positions are written after the 30 frames, so whatever drift those frames caused is
        // overwritten. Velocities are cleared as well, or a crate would carry the last blast's
        // motion into the next one.
        for (auto& [f, at] : fighters_at) f->transform().set_position(at);
        for (auto& [body, at] : bodies_at) {
            body->set_position(at);
            body->set_velocity(Vec3(0.0f));
            body->set_angular_velocity(Vec3(0.0f));
        }
        engine->frame(k_frame);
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

void BM_BlastOn50BodiesAnd20Ragdolls(benchmark::State& state) {
    RagdollWorld w;
    for (auto _ : state) {
        state.PauseTiming();
        // The order matters: reset() runs 31 frames of its own, which would use up an explosion
        // created before it.
        w.reset();
        w.blast();
        state.ResumeTiming();
        w.engine->frame(k_frame); // the blast: 20 knockdowns, 50 pushes
    }
}
BENCHMARK(BM_BlastOn50BodiesAnd20Ragdolls)->Unit(benchmark::kMicrosecond);

void BM_Frame20LimpRagdolls(benchmark::State& state) {
    RagdollWorld w;
    // The fighters go limp by direct call, without an explosion, so no blast work enters these
    // timings.
    for (RagdollGetUp* r : w.ragdolls) r->set_ragdolled(true);
    for (auto _ : state) w.engine->frame(k_frame);
}
BENCHMARK(BM_Frame20LimpRagdolls)->Unit(benchmark::kMicrosecond);

void BM_Frame20AnimatedFighters(benchmark::State& state) {
    RagdollWorld w;
    for (auto _ : state) w.engine->frame(k_frame);
}
BENCHMARK(BM_Frame20AnimatedFighters)->Unit(benchmark::kMicrosecond);
} // namespace
