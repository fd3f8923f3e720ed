// The weapon kit: when a launcher lets a shot go (interval, ammunition, magazine), and what a
// projectile hits (damage once through Damageable, never its shooter, only its layers, no
// tunnelling, blasts) and where it goes afterwards (its pool).
#include "platform/app/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/kits/Damageable.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/KitsTypes.h"
#include "platform/kits/Launcher.h"
#include "platform/kits/Projectile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// Writes down every hit it takes.
class Target : public Behaviour<Target>, public Damageable {
  public:
    std::vector<int> hits;
    int total() const {
        int t = 0;
        for (int h : hits) t += h;
        return t;
    }
    void take_damage(int amount) override { hits.push_back(amount); }
};

class WeaponKit : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        Time::reset();
        SceneManager::reset();
        CollisionMatrix::reset();
        TemplateLibrary::clear();
        engine_ = std::make_unique<Engine>();
        engine_->max_physics_steps = 64;
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("weapons"));
    }
    void TearDown() override {
        engine_.reset();
        SceneManager::reset();
        TemplateLibrary::clear();
        CollisionMatrix::reset();
    }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine_->frame(dt);
    }
    Scene& scene() { return *scene_; }
    KitPool& pool() { return scene_->extension<KitPool>(); }

    /// A projectile template in the template store (which never runs).
    TemplateRef bullet(float speed = 100.0f, int damage = 10, int mask = -1) {
        GameObject& root = TemplateLibrary::store().create_object("Bullet" + std::to_string(++templates_));
        auto& p = root.add_component<Projectile>();
        p.Speed = speed;
        p.Damage = damage;
        p.HitMask = mask;
        return TemplateRef{root.name(), Ref<GameObject>(root)};
    }
    /// A launcher on its own object at `at`, shooting along +z.
    Launcher& gun(Vec3 at, TemplateRef projectile, float fire_rate = 0.0f) {
        GameObject& g = scene_->create_object("Gun");
        g.transform().set_position(at);
        auto& l = g.add_component<Launcher>();
        l.Projectile = std::move(projectile);
        l.FireRate = fire_rate;
        return l;
    }
    /// A box with a Damageable on the z axis, `thickness` deep, on `layer`.
    Target& wall(const std::string& name, float z, int layer = 0, float thickness = 0.1f) {
        GameObject& g = scene_->create_object(name);
        g.transform().set_position(Vec3(0, 0, z));
        g.set_layer(layer);
        g.add_component<BoxCollider>().set_size(Vec3(4, 4, thickness));
        return g.add_component<Target>();
    }

    std::unique_ptr<Engine> engine_;
    Scene* scene_ = nullptr;
    int templates_ = 0;
};

// Shots are asked for every frame; the frames of the shots that left.
struct RateCase {
    float fire_rate;
    float frame;
    std::vector<int> shot_frames;
};

TEST_F(WeaponKit, AShotLeavesOnlyWhenMoreThanTheIntervalHasPassed) {
    const std::vector<RateCase> cases = {
        // 0.5 s at 0.125 s frames: 0.5 s after a shot is not yet "more than", 0.625 s is.
        {0.5f, 0.125f, {0, 5, 10}},
        {0.25f, 0.125f, {0, 3, 6, 9}},
        // No interval: one shot a frame, as game time must move on between two shots.
        {0.0f, 0.125f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // An interval shorter than a frame fires once a frame.
        {0.05f, 0.125f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        SetUp();
        Launcher& l = gun(Vec3(0), bullet());
        l.FireRate = c.fire_rate;
        frames(1, c.frame);
        std::vector<int> shots;
        for (int f = 0; f <= 10; ++f) {
            if (l.shoot()) shots.push_back(f);
            EXPECT_FALSE(l.shoot()) << "a second shot in the same frame, rate " << c.fire_rate;
            frames(1, c.frame);
        }
        EXPECT_EQ(shots, c.shot_frames) << "rate " << c.fire_rate;
        TearDown();
    }
}

TEST_F(WeaponKit, AmmunitionRunsOutAndAnEmptiedMagazineReloads) {
    struct Case {
        int ammo, magazine;
        float reload;
        std::vector<int> shot_frames; // at 0.125 s frames, asking every frame for 24 frames
    };
    const std::vector<Case> cases = {
        {-1, 0, 0.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
        {3, 0, 0.0f, {0, 1, 2}},
        // Two rounds, then 1 s of reload (eight frames), two more, reload, the last round.
        {5, 2, 1.0f, {0, 1, 9, 10, 18}},
        // Unlimited rounds in magazines of three, half a second to reload.
        {-1, 3, 0.5f, {0, 1, 2, 6, 7, 8, 12, 13, 14, 18, 19, 20}},
    };
    for (const auto& c : cases) {
        SetUp();
        Launcher& l = gun(Vec3(0), bullet());
        l.Ammo = c.ammo;
        l.MagazineSize = c.magazine;
        l.ReloadTime = c.reload;
        frames(1, 0.125f);
        std::vector<int> shots;
        for (int f = 0; f < 24; ++f) {
            if (l.shoot()) shots.push_back(f);
            frames(1, 0.125f);
        }
        EXPECT_EQ(shots, c.shot_frames) << "ammo " << c.ammo << " magazine " << c.magazine;
        TearDown();
    }
}

TEST_F(WeaponKit, ASwitchedOffOrFrozenLauncherDoesNotFire) {
    Launcher& l = gun(Vec3(0), bullet(), 0.5f);
    frames(1);
    l.set_enabled(false);
    EXPECT_FALSE(l.shoot());
    l.set_enabled(true);
    l.game_object().set_active(false);
    EXPECT_FALSE(l.shoot());
    l.game_object().set_active(true);
    Time::set_time_scale(0.0f); // paused
    EXPECT_FALSE(l.shoot());
    Time::set_time_scale(1.0f);
    EXPECT_TRUE(l.shoot()) << "no shot counted while it was off";
    EXPECT_EQ(pool().created(), 1u);
}

TEST_F(WeaponKit, AHitDealsItsDamageOnceThroughTheBodysDamageableAndTheShotGoesBackToItsPool) {
    // A tank: the body's object carries the hit points; its hull (the collider) has a Damageable
    // of its own that must not be the one hurt.
    GameObject& tank = scene().create_object("Tank");
    tank.transform().set_position(Vec3(0, 0, 40));
    auto& hp = tank.add_component<Target>();
    tank.add_component<Rigidbody>().set_use_gravity(false);
    GameObject& hull = scene().create_object("Hull", &tank.transform());
    hull.add_component<BoxCollider>().set_size(Vec3(3, 2, 0.05f)); // thinner than one step's flight
    auto& hull_hp = hull.add_component<Target>();

    TemplateRef shot = bullet(300.0f, 25); // 6 m a step
    GameObject& spark = TemplateLibrary::store().create_object("Spark");
    auto& ps = spark.add_component<ParticleSystem>();
    ps.duration = 0.1f;
    ps.lifetime = 0.2f;
    ps.lifetime_spread = 0.0f;
    shot->get_component<Projectile>()->Impact = TemplateRef{"Spark", Ref<GameObject>(spark)};
    Launcher& l = gun(Vec3(0, 0, 0), shot);
    frames(1);
    ASSERT_TRUE(l.shoot());
    frames(60);
    EXPECT_EQ(hp.hits, std::vector<int>{25});
    EXPECT_TRUE(hull_hp.hits.empty());

    // The shot is waiting in the pool; the impact showed at the hull's face for its 0.3 s, then
    // went back too.
    EXPECT_EQ(pool().created(), 2u);
    EXPECT_EQ(pool().waiting(), 2u);
    frames(1);
    ASSERT_TRUE(l.shoot());
    GameObject* flying = nullptr;
    for (const auto& g : scene().objects())
        if (g->active_self() && g->get_component<Projectile>()) flying = g.get();
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(pool().created(), 2u) << "the second shot reuses the first one's object";
    frames(6); // 6 m a step: reaches z = 40 on the 7th step
    EXPECT_EQ(hp.hits.size(), 1u);
    GameObject* impact = nullptr;
    frames(1);
    for (const auto& g : scene().objects())
        if (g->active_self() && g->get_component<ParticleSystem>()) impact = g.get();
    ASSERT_NE(impact, nullptr);
    EXPECT_NEAR(impact->transform().position().z, 40.0f - 0.025f, 1e-3f);
    EXPECT_EQ(hp.hits, (std::vector<int>{25, 25}));
    frames(14); // 0.28 s: still showing
    EXPECT_TRUE(impact->active_self());
    frames(2);
    EXPECT_FALSE(impact->active_self());
}

TEST_F(WeaponKit, ShotsNeverHitTheirShooterAndPassLayersOutsideTheirMask) {
    // The shooter: a body whose hull encloses the muzzle and whose shield stands in front of it.
    GameObject& shooter = scene().create_object("Heli");
    auto& shooter_hp = shooter.add_component<Target>();
    shooter.add_component<Rigidbody>().set_use_gravity(false);
    GameObject& hull = scene().create_object("Hull", &shooter.transform());
    hull.add_component<BoxCollider>().set_size(Vec3(2, 2, 2));
    GameObject& shield = scene().create_object("Shield", &shooter.transform());
    shield.transform().set_local_position(Vec3(0, 0, 3));
    shield.add_component<BoxCollider>().set_size(Vec3(2, 2, 0.2f));
    GameObject& gun_obj = scene().create_object("Gun", &shooter.transform());
    gun_obj.transform().set_local_position(Vec3(0, 0, 0.5f));
    auto& l = gun_obj.add_component<Launcher>();
    l.FireRate = 0.0f;

    // Glass on layer 8 at 10 m, the hero on layer 9 at 20 m.
    Target& glass = wall("Glass", 10.0f, 8);
    Target& hero = wall("Hero", 20.0f, 9);
    struct Case {
        int mask;
        int glass_hits, hero_hits;
    };
    const std::vector<Case> cases = {
        {1 << 9, 0, 1},
        {(1 << 8) | (1 << 9), 1, 0},
        {-1, 1, 0},
        {1 << 3, 0, 0},
    };
    for (const auto& c : cases) {
        glass.hits.clear();
        hero.hits.clear();
        l.Projectile = bullet(80.0f, 5, c.mask);
        frames(1);
        ASSERT_TRUE(l.shoot());
        frames(120);
        EXPECT_TRUE(shooter_hp.hits.empty()) << "mask " << c.mask;
        EXPECT_EQ(static_cast<int>(glass.hits.size()), c.glass_hits) << "mask " << c.mask;
        EXPECT_EQ(static_cast<int>(hero.hits.size()), c.hero_hits) << "mask " << c.mask;
    }
}

TEST_F(WeaponKit, ObjectsGroupedUnderOneParentStillHitEachOther) {
    // The scene keeps its enemies under one "Enemies" object: a tank's gun (on its turret) must
    // spare that tank's own body but hit the tank ahead of it.
    GameObject& group = scene().create_object("Enemies");
    auto tank = [&](const std::string& name, float z) -> Target& {
        GameObject& t = scene().create_object(name, &group.transform());
        t.transform().set_position(Vec3(0, 0, z));
        t.add_component<Rigidbody>().set_use_gravity(false);
        t.add_component<BoxCollider>().set_size(Vec3(3, 2, 4));
        return t.add_component<Target>();
    };
    Target& shooter = tank("Tank1", 0.0f);
    Target& ahead = tank("Tank2", 20.0f);
    GameObject& turret = scene().create_object("Turret", &shooter.transform());
    GameObject& barrel = scene().create_object("Barrel", &turret.transform());
    barrel.transform().set_local_position(Vec3(0, 0, 1.0f));
    auto& l = barrel.add_component<Launcher>();
    l.Projectile = bullet(100.0f, 7);
    EXPECT_EQ(&l.owner(), &shooter.game_object());
    frames(1);
    ASSERT_TRUE(l.shoot());
    frames(30);
    EXPECT_TRUE(shooter.hits.empty());
    EXPECT_EQ(ahead.hits, std::vector<int>{7});
}

TEST_F(WeaponKit, AMissFallsUnderGravityAndGoesBackAfterItsLifeTime) {
    TemplateRef shell = bullet(20.0f);
    auto* p = shell->get_component<Projectile>();
    p->Gravity = true;
    p->LifeTime = 1.0f;
    Launcher& l = gun(Vec3(0, 100, 0), shell);
    frames(1);
    ASSERT_TRUE(l.shoot());
    GameObject* flying = nullptr;
    for (const auto& g : scene().objects())
        if (g->get_component<Projectile>()) flying = g.get();
    ASSERT_NE(flying, nullptr);
    frames(25); // 0.5 s: 10 m along, 1.2 m down, nose down along the arc
    const Vec3 at = flying->transform().position();
    EXPECT_NEAR(at.z, 10.0f, 0.05f);
    EXPECT_NEAR(at.y, 100.0f - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_LT(flying->transform().forward().y, -0.2f);
    frames(24);
    EXPECT_TRUE(flying->active_self());
    frames(2);
    EXPECT_FALSE(flying->active_self());
    EXPECT_EQ(pool().waiting(), 1u);
}

TEST_F(WeaponKit, ABlastDamagesEveryDamageableInItsRadiusOnce) {
    TemplateRef rocket = bullet(50.0f, 30);
    rocket->get_component<Projectile>()->ExplosionRadius = 3.0f;
    Target& hit = wall("Hit", 20.0f);
    // Two colliders of one object near the blast: hurt once. One object just outside.
    GameObject& near = scene().create_object("Near");
    near.transform().set_position(Vec3(2, 0, 20));
    auto& near_hp = near.add_component<Target>();
    near.add_component<SphereCollider>().set_radius(0.5f);
    GameObject& near_part = scene().create_object("NearPart", &near.transform());
    near_part.transform().set_local_position(Vec3(0, 1, 0));
    near_part.add_component<SphereCollider>().set_radius(0.5f);
    GameObject& far = scene().create_object("Far");
    far.transform().set_position(Vec3(0, 0, 24.0f));
    auto& far_hp = far.add_component<Target>();
    far.add_component<SphereCollider>().set_radius(0.5f);
    Launcher& l = gun(Vec3(0), rocket);
    frames(1);
    ASSERT_TRUE(l.shoot());
    frames(60);
    EXPECT_EQ(hit.hits, std::vector<int>{30});
    EXPECT_EQ(near_hp.hits, std::vector<int>{30});
    EXPECT_TRUE(far_hp.hits.empty());
}

TEST_F(WeaponKit, TheShippedBulletAndRocketFlyHitAndShowTheirEffects) {
    register_render_types();
    register_kits_weapon_types();
    LoadReport report;
    ASSERT_TRUE(SceneManager::set_content_root(std::string(MH_SOURCE_DIR) + "/assets", report))
        << report.text();
    auto& audio = static_cast<AudioSystem&>(
        engine_->add_system(std::make_unique<AudioSystem>(AudioSystem::Output::Silent)));
    struct Case {
        std::string projectile;
        std::string sound;
        bool trail;
        int new_copies; // shot, impact, and the flash unless the bullet's one waits for reuse
    };
    float x = 0.0f;
    for (const Case& c :
         {Case{"KitBullet", "gunfire", false, 3}, Case{"KitRocket", "rocket_launch", true, 2}}) {
        LoadReport load;
        GameObject* original = TemplateLibrary::get(c.projectile, load);
        ASSERT_NE(original, nullptr) << load.text();
        GameObject* flash = TemplateLibrary::get("KitMuzzleFlash", load);
        ASSERT_NE(flash, nullptr) << load.text();
        const Projectile* kind = original->get_component<Projectile>();
        ASSERT_NE(kind, nullptr) << c.projectile;
        ASSERT_TRUE(kind->Impact) << c.projectile;
        const int impacts_before = static_cast<int>(pool().created());

        x += 20.0f; // side by side, each on its own line of fire
        Target& target = wall("Target" + c.projectile, 40.0f, 0, 1.0f);
        target.transform().set_position(Vec3(x, 0, 40));
        Launcher& l = gun(Vec3(x, 0, 0), TemplateRef{c.projectile, Ref<GameObject>(original)});
        l.MuzzleFlash = TemplateRef{"KitMuzzleFlash", Ref<GameObject>(flash)};
        std::string error;
        l.FireSound.data = AssetLibrary::load<AudioClip>("audio/" + c.sound + ".json", error);
        ASSERT_TRUE(l.FireSound) << error;
        frames(1);
        audio.clear_played();
        ASSERT_TRUE(l.shoot());
        ASSERT_EQ(audio.played().size(), 1u) << c.projectile;
        EXPECT_EQ(audio.played()[0].clip, c.sound);
        frames(10);
        // In flight: a trail of smoke behind the rocket only.
        int trail_particles = 0;
        for (const auto& g : scene().objects()) {
            if (!g->active_in_hierarchy() || !g->transform().parent()) continue;
            if (g->transform().root().game_object().get_component<Projectile>())
                if (auto* ps = g->get_component<ParticleSystem>())
                    trail_particles += static_cast<int>(ps->particles().size());
        }
        EXPECT_EQ(trail_particles > 0, c.trail) << c.projectile;
        frames(300);
        EXPECT_EQ(target.hits, std::vector<int>{kind->Damage}) << c.projectile;
        // Shot, flash and impact are all back in the pool.
        EXPECT_EQ(static_cast<int>(pool().created()) - impacts_before, c.new_copies) << c.projectile;
        EXPECT_EQ(pool().waiting(), pool().created()) << c.projectile;
    }
}

} // namespace
