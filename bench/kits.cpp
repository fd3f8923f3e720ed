// The weapon kit under a full fight: 100 enemies on a navmesh with dynamic bodies and launchers,
// chasing and shooting at one target, about 1,000 projectiles in flight, muzzle flashes and
// impacts and fire sounds — game logic, physics and crowd per frame — and the heap use of firing once the
// pools have grown.
#include "platform/app/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/kits/Damageable.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/Launcher.h"
#include "platform/kits/Projectile.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

#include "bench/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

namespace {
// Sets up a ring of gunners around one target, runs it unmeasured until the fight is in full
// swing, then times whole engine frames. Fight owns the engine and fills the static scene manager
// and template library, which it clears on the way in and out so that repeated runs start alike.
// Templates and the navmesh have to exist before the enemies that use them. Each measured frame
// reads the global allocation counter before and after, and counts live projectiles with the clock
// stopped.
constexpr int k_enemies = 100;
constexpr int k_target_layer = 9;

// Counts hits instead of losing health, so the target lasts however long the benchmark runs.
class Hero : public Behaviour<Hero>, public Damageable {
  public:
    long long hits = 0;
    void take_damage(int) override { ++hits; }
};

/// What a tank's or helicopter's scripts do each frame: chase the target, aim, fire.
class Gunner : public Behaviour<Gunner> {
  public:
    // The target and both pointers are used unchecked in update(), so they must be set before the
    // first frame. The agent and gun belong to the scene, not to this component.
    Ref<GameObject> target;
    NavMeshAgent* agent = nullptr;
    Launcher* gun = nullptr;
    Vec3 aim_offset{0.0f};
    void update() override {
        const Vec3 at = target->transform().position();
        agent->set_destination(at);
        // Turn the gun before firing, so the shot leaves along this frame's aim and not the last
        // one's.
        gun->transform().look_at(at + aim_offset);
        gun->shoot();
    }
};

// Makes a one-shot effect in the template store, outside the running scene. With a rate of 0, the
// single burst at time 0 is the only source of particles, so max_particles equal to the burst is
// just enough: "Impact" emits 8 that live 0.3 s.
GameObject& particle_effect(const char* name, int burst, float life) {
    GameObject& g = TemplateLibrary::store().create_object(name);
    auto& ps = g.add_component<ParticleSystem>();
    ps.looping = false;
    ps.duration = 0.05f;
    ps.rate = 0.0f;
    ps.bursts = {ParticleBurst{0.0f, burst}};
    ps.lifetime = life;
    ps.max_particles = burst;
    return g;
}

struct Fight {
    Engine engine;
    Scene* scene = nullptr;
    Hero* hero = nullptr;
    Fight() {
        Log::set_echo(false);
        Time::reset();
        SceneManager::reset();
        TemplateLibrary::clear();
        engine.add_system(std::make_unique<AudioSystem>(AudioSystem::Output::Silent));
        scene = &SceneManager::start_scene(std::make_unique<Scene>("fight"));
        GameObject& ground = scene->create_object("Ground");
        // The slab is 1 thick, so its centre at -0.5 puts the top at y = 0, the height the hero
        // and enemies are placed at.
        ground.transform().set_position(Vec3(0, -0.5f, 0));
        ground.add_component<BoxCollider>().set_size(Vec3(240, 1, 240));
        NavMeshSettings settings;
        settings.cell_size = 0.5f;
        // Built while the ground is the only collider in the scene, so neither the hero's box nor
        // the hulls can leave holes in the mesh.
        scene->extension<NavMesh>().build(settings);

        GameObject& h = scene->create_object("Hero");
        h.set_layer(k_target_layer);
        h.transform().set_position(Vec3(0, 0, 0));
        h.add_component<BoxCollider>().set_size(Vec3(2, 8, 2));
        hero = &h.add_component<Hero>();

        GameObject& bullet = TemplateLibrary::store().create_object("Bullet");
        auto& p = bullet.add_component<Projectile>();
        p.Speed = 40.0f;
        p.LifeTime = 2.5f;
        // The mask has one bit per layer: 1 << 9 = 512 picks the hero's layer alone, leaving out
        // the enemies' hulls.
        p.HitMask = 1 << k_target_layer;
        p.Impact = TemplateRef{"Impact", Ref<GameObject>(particle_effect("Impact", 8, 0.3f))};
        GameObject& flash = particle_effect("Flash", 6, 0.08f);
        const Asset<AudioClip> bang{"gunfire",
                                    std::make_shared<AudioClip>("gunfire", std::vector<float>(2000, 0.1f))};

        for (int i = 0; i < k_enemies; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / k_enemies;
            // The angle spaces enemies 3.6 degrees apart, and the radius cycles through 45, 51.25,
            // 57.5, 63.75 and 70. Enemy 7 has 7 % 5 = 2, so it starts 57.5 from the hero.
            const float r = 45.0f + 25.0f * static_cast<float>(i % 5) / 4.0f;
            GameObject& e = scene->create_object("Enemy");
            e.transform().set_position(Vec3(r * std::sin(a), 0, r * std::cos(a)));
            auto& hull = e.add_component<BoxCollider>();
            hull.set_size(Vec3(2.5f, 1.5f, 3.5f));
            hull.set_center(Vec3(0, 0.75f, 0));
            auto& body = e.add_component<Rigidbody>();
            body.set_mass(5000.0f);
            body.set_freeze_rotation(true);
            auto& agent = e.add_component<NavMeshAgent>();
            agent.set_speed(3.0f);
            agent.set_radius(1.5f);
            // The destination is the hero's own position; stopping 30 short keeps the crowd in a
            // ring around it with room for shots to fly.
            agent.stopping_distance = 30.0f;
            GameObject& g = scene->create_object("Gun", &e.transform());
            // As a child of the enemy the gun moves with it. At 2.2 it sits above the hull, whose
            // top is at 0.75 + 0.75 = 1.5.
            g.transform().set_local_position(Vec3(0, 2.2f, 1.0f));
            auto& launcher = g.add_component<Launcher>();
            launcher.FireRate = 0.15f;
            launcher.Projectile = TemplateRef{"Bullet", Ref<GameObject>(bullet)};
            launcher.MuzzleFlash = TemplateRef{"Flash", Ref<GameObject>(flash)};
            launcher.FireSound = bang;
            auto& gunner = e.add_component<Gunner>();
            gunner.target = Ref<GameObject>(h);
            gunner.agent = &agent;
            gunner.gun = &launcher;
            // Every other gunner aims high and misses: those shots fly their whole life.
            gunner.aim_offset = Vec3(0, (i % 2) ? 6.0f : 1.0f, 0);
        }
    }
    // This body runs before the members are destroyed, so the scene goes while the engine and its
    // audio system still exist.
    ~Fight() {
        SceneManager::reset();
        TemplateLibrary::clear();
    }
    // Tests the active flag as well as the component, so inactive projectiles held in the scene
    // don't count. The bullet template isn't counted either, since it lives in the template store.
    int in_flight() const {
        int n = 0;
        for (const auto& g : scene->objects())
            if (g->active_self() && g->get_component<Projectile>()) ++n;
        return n;
    }
};

void BM_HundredEnemiesFiring(benchmark::State& state) {
    Fight fight;
    for (int i = 0; i < 60 * 10; ++i) fight.engine.frame(1.0f / 60.0f); // close in, pools grow
    long long allocations = 0, flying = 0, frames = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load();
        fight.engine.frame(1.0f / 60.0f);
        allocations += g_allocations.load() - before;
        // The walk over all objects is bookkeeping, so it stays out of the timing. It also comes
        // after the allocation difference is taken.
        state.PauseTiming();
        flying += fight.in_flight();
        ++frames;
        state.ResumeTiming();
    }
    state.counters["in_flight"] = static_cast<double>(flying) / static_cast<double>(frames);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // A running total that includes the copies made during warm-up, unlike the two averages above.
    state.counters["pooled_copies"] = static_cast<double>(fight.scene->extension<KitPool>().created());
}
BENCHMARK(BM_HundredEnemiesFiring)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
} // namespace
