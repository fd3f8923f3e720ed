// The area blast: falloff, push directions, damage, points, the rhino and pedestrian knockdowns,
// loose car parts, breakables, and a blast that finds nothing.
#include "tests/support/CombatWorld.h"

#include "damage/MyExplosion.h"
#include "damage/PedestrianRagdoll.h"
#include "damage/StairDismount.h"
#include "enemies/FightingPed.h"
#include "platform/kits/Breakable.h"
#include "platform/kits/KitPool.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "wanted/WantedCaller.h"

#include <cmath>

namespace {
/// A stand-in for the pedestrian's controller, as the blast finds it (PedestrianRagdoll); it
/// records the direction's forward axis and the force it was handed.
struct Knockdown {
    int calls = 0;
    Vec3 forward{0.0f};
    float force = 0.0f;
};
class PedestrianStandIn : public Behaviour<PedestrianStandIn>, public PedestrianRagdoll {
  public:
    Knockdown got;
    void blast_ragdoll(Transform& direction, float force) override {
        ++got.calls;
        got.forward = direction.forward();
        got.force = force;
    }
    static void describe(Describe<PedestrianStandIn>& /*d*/) {}
};

constexpr float k_step = 0.02f;

class MyExplosionTest : public ::testing::Test {
  protected:
    void SetUp() override { TypeRegistry::add<PedestrianStandIn>(); }
    /// A free body of mass 1 without gravity, its transform at `at`.
    Rigidbody& body(const std::string& name, Vec3 at, float collider_radius = 0.5f) {
        GameObject& g = w.object(name, at);
        g.add_component<SphereCollider>().set_radius(collider_radius);
        Rigidbody& b = g.add_component<Rigidbody>();
        b.set_use_gravity(false);
        b.set_angular_drag(0.0f);
        return b;
    }
    MyExplosion& blast(Vec3 at, float radius = 10.0f, float force = 100.0f,
                       MyExplosion::forceDirections dir = MyExplosion::forceDirections::Forward) {
        GameObject& g = w.object("Explosion", at);
        MyExplosion& e = g.add_component<MyExplosion>();
        e.Radius = radius;
        e.pushForce = force;
        e.forceDirection = dir;
        e.DetectLayer = 0xffffffffu;
        return e;
    }
    /// Runs the blast and the physics step that applies its forces.
    void go() { w.seconds(0.1); }
    /// The velocity a continuous force gives a body of mass 1 in one step.
    static Vec3 kick(Vec3 force) { return force * k_step; }
    int alive(const std::string& name) const {
        int n = 0;
        for (const auto& g : w.scene().objects())
            n += g->name() == name && !g->is_destroying() && g->active_in_hierarchy() ? 1 : 0;
        return n;
    }

    CombatWorld w;
};

TEST(MyExplosionFalloff, LinearAndUnclamped) {
    struct Case {
        float radius, distance, k;
    } cases[] = {
        {10.0f, 0.0f, 1.0f},
        {10.0f, 5.0f, 0.5f},
        {10.0f, 10.0f, 0.0f},
        {10.0f, 12.0f, -0.2f},
        // A degenerate radius pushes nothing rather than by an infinite factor.
        {0.0f, 0.0f, 0.0f},
        {-3.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MyExplosion::falloff(c.radius, c.distance), c.k) << c.radius << " " << c.distance;
    }
}

// The push at the centre, half the radius and the edge, for each direction; an edge body still
// gets the torque; a body whose collider overlaps the sphere from beyond is pulled back in.
TEST_F(MyExplosionTest, PushByDistanceAndDirection) {
    using D = MyExplosion::forceDirections;
    struct Case {
        const char* what;
        D dir;
        Vec3 at;
        Vec3 velocity; // after the step, mass 1
    } cases[] = {
        {"up at half radius", D::Up, Vec3(5, 0, 0), kick(Vec3(0, 50, 0))},
        {"up at the edge", D::Up, Vec3(0, 0, 10), Vec3(0.0f)},
        {"forward at half radius", D::Forward, Vec3(-5, 0, 0), kick(Vec3(-50, 0, 0))},
        {"forward ignores height", D::Forward, Vec3(0, 3, 4), kick(Vec3(0, 0, 50))},
        {"forward and up", D::Forward_Up, Vec3(0, 0, 5), kick(Vec3(0, 25, 50))},
        {"beyond the radius pulls back", D::Forward, Vec3(11, 0, 0), kick(Vec3(-10, 0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rigidbody& b = body(std::string("Body ") + c.what, c.at, 1.5f);
        blast(Vec3(0.0f), 10.0f, 100.0f, c.dir);
        go();
        const Vec3 v = b.velocity();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(v.y, c.velocity.y, 1e-3f);
        EXPECT_NEAR(v.z, c.velocity.z, 1e-3f);
        EXPECT_GT(glm::length(b.angular_velocity()), 1.0f) << "the torque of 200 is given at any distance";
        b.game_object().set_active(false);
    }
}

/// A meter the blast's points go to: no wave row, a total of 1000 points.
WantedStarsManager& meter(CombatWorld& w) {
    GlobalScripts::CurrLevelIndex = 99;
    GameObject& hud = w.object("Hud");
    WantedStarsManager& m = w.object("Meter").add_component<WantedStarsManager>();
    m.StarProgressBar = w.object("Bar", Vec3(0.0f), &hud).add_component<Image>();
    m.Destructtext = w.object("Points", Vec3(0.0f), &hud).add_component<Label>();
    m.movecameratext = w.object("Hint", Vec3(0.0f), &hud).add_component<Label>();
    m.StarProgressBarFullValue = 100.0f;
    m.totaldestructpointsByLevel.assign(100, 1000);
    return m;
}

// A blown-up prop's points sit on its own shockwave (a small trigger in its radius): each blast
// finds its own, never another's, so props going off in the same moment count once each.
TEST_F(MyExplosionTest, EachShockwaveCountsOnlyItsOwnPoints) {
    WantedStarsManager& m = meter(w);
    for (int i = 0; i < 3; ++i) {
        MyExplosion& e = blast(Vec3(static_cast<float>(i), 0, 0), 6.0f);
        SphereCollider& trigger = e.game_object().add_component<SphereCollider>();
        trigger.set_radius(0.3f);
        trigger.set_is_trigger(true);
        e.game_object().add_component<WantedCaller>().wantedValue = 10.0f;
    }
    go();
    EXPECT_EQ(m.destruct_points(), 30);
    EXPECT_EQ(alive("Explosion"), 0);
}

// Damage and points reach every damageable object in range whatever its distance, 25 per blast;
// objects out of range or on other layers are left alone; a breakable in range shatters.
TEST_F(MyExplosionTest, DamagePointsAndShatterInRange) {
    WantedStarsManager& m = meter(w);
    auto damageable = [&](const std::string& name, Vec3 at, int layer, float worth) {
        Rigidbody& b = body(name, at);
        b.game_object().set_layer(layer);
        DamageManager& d = b.game_object().add_component<DamageManager>();
        d.HP = 100;
        b.game_object().add_component<WantedCaller>().wantedValue = worth;
        return &d;
    };
    DamageManager* near = damageable("Near", Vec3(1, 0, 0), 9, 7.0f);
    DamageManager* far = damageable("Far", Vec3(0, 0, 9.5f), 9, 3.0f);
    DamageManager* outside = damageable("Outside", Vec3(30, 0, 0), 9, 50.0f);
    DamageManager* other_layer = damageable("OtherLayer", Vec3(2, 0, 0), 4, 50.0f);
    GameObject& prop = w.object("Bench", Vec3(-3, 0, 0));
    prop.set_layer(9);
    prop.add_component<BoxCollider>().set_size(Vec3(2, 1, 1));
    prop.add_component<MeshRenderer>().color = Color(0.2f, 0.4f, 0.9f, 1.0f);
    Breakable& breakable = prop.add_component<Breakable>();
    w.frames(1);

    for (int blasts = 1; blasts <= 2; ++blasts) {
        MyExplosion& e = blast(Vec3(0.0f));
        e.DetectLayer = 1u << 9;
        go();
        EXPECT_EQ(near->hp, 100 - 25 * blasts);
        EXPECT_EQ(far->hp, 100 - 25 * blasts);
        EXPECT_EQ(m.destruct_points(), 10 * blasts);
    }
    EXPECT_EQ(outside->hp, 100);
    EXPECT_EQ(other_layer->hp, 100);
    EXPECT_TRUE(breakable.broken());
    EXPECT_FALSE(prop.active_self());
    int pieces = 0;
    for (const auto& g : w.scene().objects()) {
        if (g->name() != "Bench piece") continue;
        ++pieces;
        EXPECT_EQ(g->get_component<MeshRenderer>()->color, Color(0.2f, 0.4f, 0.9f, 1.0f));
        EXPECT_LT(g->get_component<Rigidbody>()->velocity().x, 0.0f) << "pieces fly away from the blast";
    }
    EXPECT_EQ(pieces, 8);
}

// The rhino step needs the exact name; the pedestrian step the exact tag. Both are handed the
// explosion's transform, turned to face the victim, and the falloff factor.
TEST_F(MyExplosionTest, KnockdownsByExactNameAndTag) {
    struct Case {
        const char* name;
        const char* tag;
        bool rhino, pedestrian;
    } cases[] = {
        {"Rhino", "", true, false},       {"Rhino (1)", "", false, false}, {"rhino", "", false, false},
        {"Rhino ", "", false, false},     {"Ped", "Pedsrag", false, true}, {"Ped", "pedsrag", false, false},
        {"Rhino", "Pedsrag", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.tag);
        GameObject& v = body(c.name, Vec3(0, 0, -5)).game_object();
        v.set_tag(c.tag);
        // A fighter chasing a far-away hero: the blast stops its agent and switches it off.
        NavMeshAgent& agent = v.add_component<NavMeshAgent>();
        FightingPed& fighter = v.add_component<FightingPed>();
        fighter.navAgent = agent.self();
        fighter.Target = Ref<GameObject>(&w.object("Hero", Vec3(0, 0, -100)));
        auto& rhino = v.add_component<StairDismount>();
        rhino.spineobj = v.get_component<Rigidbody>()->self();
        auto& ped = v.add_component<PedestrianStandIn>();
        blast(Vec3(0.0f));
        go();
        // The knockdown pushes its torso by the blast's forward axis (towards the victim) times k.
        EXPECT_EQ(rhino.impact_end_time() > 0.0f, c.rhino);
        if (c.rhino) {
            EXPECT_NEAR(rhino.impact_velocity().z, -0.5f, 1e-4f) << "the blast faces the victim";
            EXPECT_NEAR(rhino.impact_velocity().x, 0.0f, 1e-4f);
        }
        EXPECT_EQ(fighter.enabled(), !c.rhino);
        EXPECT_EQ(agent.is_stopped(), c.rhino);
        EXPECT_EQ(ped.got.calls, c.pedestrian ? 1 : 0);
        if (ped.got.calls > 0) {
            EXPECT_NEAR(ped.got.force, 0.5f, 1e-5f);
            EXPECT_NEAR(ped.got.forward.z, -1.0f, 1e-4f) << "the blast faces the victim";
        }
        v.set_active(false);
    }
}

// A kinematic loose car part is replaced by a flying copy for 5 seconds; a free part with the
// same tag is only pushed.
TEST_F(MyExplosionTest, LooseCarPartsFly) {
    Rigidbody& fixed = body("Door", Vec3(3, 0, 0));
    fixed.set_is_kinematic(true);
    fixed.game_object().set_tag("Trafficcarparts");
    Rigidbody& loose = body("Bumper", Vec3(-3, 0, 0));
    loose.game_object().set_tag("Trafficcarparts");
    blast(Vec3(0.0f), 10.0f, 100.0f, MyExplosion::forceDirections::Up);
    go();
    EXPECT_FALSE(fixed.game_object().active_self());
    EXPECT_EQ(alive("Door(Clone)"), 1);
    EXPECT_EQ(alive("Bumper(Clone)"), 0);
    EXPECT_GT(loose.velocity().y, 0.0f);
    for (const auto& g : w.scene().objects()) {
        if (g->name() != "Door(Clone)") continue;
        Rigidbody* b = g->get_component<Rigidbody>();
        EXPECT_FALSE(b->is_kinematic());
        EXPECT_NEAR(b->velocity().y, kick(Vec3(0, 70, 0)).y, 1e-3f);
    }
    w.seconds(5.0);
    EXPECT_EQ(alive("Door(Clone)"), 0);
    EXPECT_FALSE(fixed.game_object().active_self()) << "the replaced part stays hidden";
}

// The blast waits its delay in game time, and with nothing in range only removes itself.
TEST_F(MyExplosionTest, DelayAndEmptyBlast) {
    DamageManager* d = &body("Target", Vec3(2, 0, 0)).game_object().add_component<DamageManager>();
    w.frames(1);
    MyExplosion& e = blast(Vec3(0.0f));
    e.ExplosionDelay = 1.0f;
    w.seconds(0.5);
    Time::set_time_scale(0.0f);
    w.frames(120);
    EXPECT_EQ(d->hp, 100);
    EXPECT_EQ(alive("Explosion"), 1);
    Time::set_time_scale(1.0f);
    w.seconds(0.6);
    EXPECT_EQ(d->hp, 75);
    EXPECT_EQ(alive("Explosion"), 0);

    blast(Vec3(100, 0, 0));
    go();
    EXPECT_EQ(alive("Explosion"), 0);
    EXPECT_EQ(d->hp, 75);
}

// A pooled effect (a rocket's impact) is switched off after its life and on again for the next
// hit: its shockwave blasts every time, waiting its delay each time, and stays in the effect; an
// impact switched off before its blast blasts when it next comes on, not while it waits.
TEST_F(MyExplosionTest, PooledImpactBlastsOnEveryUse) {
    DamageManager& d = body("Target", Vec3(2, 0, 0)).game_object().add_component<DamageManager>();
    GameObject& impact = TemplateLibrary::store().create_object("Impact");
    GameObject& wave = TemplateLibrary::store().create_object("Shockwave", &impact.transform());
    MyExplosion& e = wave.add_component<MyExplosion>();
    e.Radius = 10.0f;
    e.DetectLayer = 0xffffffffu;
    e.ExplosionDelay = 0.2f;
    KitPool& pool = w.scene().extension<KitPool>();
    for (int use = 1; use <= 2; ++use) {
        SCOPED_TRACE(use);
        GameObject& copy = pool.spawn_effect(impact, Vec3(0.0f), math::identity(), 0.5f);
        w.seconds(0.1);
        EXPECT_EQ(d.hp, 100 - 25 * (use - 1)) << "the delay holds on each use";
        w.seconds(0.6);
        EXPECT_EQ(d.hp, 100 - 25 * use);
        EXPECT_FALSE(copy.active_self()) << "back in the pool";
        ASSERT_EQ(copy.transform().child_count(), 1u) << "the shockwave stays in the effect";
    }
    // Given back before its delay ran out: nothing while it waits, the blast on its next use.
    GameObject& early = pool.acquire(impact, Vec3(0.0f), math::identity());
    w.seconds(0.1);
    pool.release(early);
    w.seconds(0.5);
    EXPECT_EQ(d.hp, 50);
    pool.acquire(impact, Vec3(0.0f), math::identity());
    w.seconds(0.5);
    EXPECT_EQ(d.hp, 25);
    EXPECT_EQ(pool.created(), 1u);
}
} // namespace

#include "tests/support/TestWorld.h"

namespace {
// The shipped death and impact blasts come from the scene's effect pool, each by its own way back
// into it (an explosion effect's life, a hero effect's lifetime, a wreck past its limit): every
// reuse of a copy blasts again, as a fresh clone would.
TEST(PooledShippedBlasts, EveryReuseBlasts) {
    struct Case {
        const char* effect;
        int uses; // past the copies made ahead, so that copies come round again
    };
    for (const Case& c :
         {Case{"RocketBlast", 6}, Case{"BarrelBlast", 6}, Case{"HeliDeath", 6}, Case{"TankDeath", 9}}) {
        SCOPED_TRACE(c.effect);
        TestWorld w;
        Scene& scene = SceneManager::start_scene(std::make_unique<Scene>("blasts"));
        scene.begin();
        LoadReport report;
        GameObject* fx = TemplateLibrary::get(c.effect, report);
        ASSERT_NE(fx, nullptr) << report.text();

        GameObject& near = scene.create_object("Bystander");
        near.transform().set_position(Vec3(3, 0, 0));
        near.add_component<SphereCollider>().set_radius(0.5f);
        DamageManager& victim = near.add_component<DamageManager>();
        victim.HP = 100000;
        DamageManager& dying = scene.create_object("Dying").add_component<DamageManager>();
        dying.HP = 50;
        dying.Effect = TemplateRef{c.effect, Ref<GameObject>(*fx)};
        w.frame();
        for (int use = 1; use <= c.uses; ++use) {
            SCOPED_TRACE(use);
            dying.game_object().set_active(true);
            dying.transform().set_position(Vec3(0.0f));
            dying.ApplyDamage(50);
            for (int f = 0; f < 5 * 60; ++f) w.frame();
            ASSERT_EQ(victim.hp, 100000 - 25 * use);
        }
        EXPECT_LT(scene.extension<KitPool>().made(*fx), static_cast<std::size_t>(c.uses))
            << "no copy was reused";
    }
}
} // namespace
