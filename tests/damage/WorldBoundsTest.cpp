// The catch-all round the playing field: what leaves it dies as if destroyed or is switched
// off, and the hero is put back where it last stood steadily inside.
#include "tests/support/CombatWorld.h"

#include "damage/WorldBounds.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Label.h"
#include "wanted/WantedCaller.h"

namespace {
class WorldBoundsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The level's meter, for the points of what leaves the field.
        GameObject& hud = w.object("Hud");
        points_ = &w.object("Points", Vec3(0.0f), &hud).add_component<Label>();
        WantedStarsManager& meter = w.object("Meter").add_component<WantedStarsManager>();
        meter.StarProgressBar = w.object("Bar", Vec3(0.0f), &hud).add_component<Image>();
        meter.Destructtext = *points_;
        meter.movecameratext = w.object("Hint", Vec3(0.0f), &hud).add_component<Label>();
        meter.StarProgressBarFullValue = 100.0f;
        meter.totaldestructpointsByLevel = {1000};
        bounds_ = &w.object("Bounds").add_component<WorldBounds>();
        bounds_->Min = Vec3(-50.0f, -10.0f, -50.0f);
        bounds_->Max = Vec3(50.0f, 500.0f, 50.0f);
        w.frames(1);
        GamePlay::EnemyCount = 0;
    }
    /// A free body (a box of 1 m) at `at`; with hit points when `hp` > 0.
    GameObject& body(const std::string& name, Vec3 at, int hp = 0, const std::string& tag = "") {
        GameObject& g = w.object(name, at);
        if (!tag.empty()) g.set_tag(tag);
        g.add_component<Rigidbody>();
        g.add_component<BoxCollider>();
        if (hp > 0) g.add_component<DamageManager>().HP = hp;
        return g;
    }

    CombatWorld w;
    WorldBounds* bounds_ = nullptr;
    Label* points_ = nullptr;
};

TEST_F(WorldBoundsTest, WhatLeavesTheFieldWithHitPointsDiesOnceAsIfDestroyedAndTheRestStays) {
    struct Case {
        const char* name;
        Vec3 at;
        bool with_hit_points;
        bool kinematic;
        bool leaves; // dies (with hit points) or is switched off (a loose body)
    };
    const Case cases[] = {
        {"over the east wall", Vec3(80.0f, 2.0f, 0.0f), true, false, true},
        {"over the south-west corner", Vec3(-60.0f, 1.0f, -70.0f), true, false, true},
        {"under the ground", Vec3(5.0f, -30.0f, 5.0f), true, false, true},
        {"in the street", Vec3(10.0f, 0.5f, -10.0f), true, false, false},
        {"high above the street", Vec3(0.0f, 300.0f, 0.0f), true, false, false},
        {"a wreck over the wall", Vec3(0.0f, 0.5f, 90.0f), false, false, true},
        {"a wreck in the street", Vec3(0.0f, 0.5f, 20.0f), false, false, false},
        {"a kinematic body out there", Vec3(0.0f, 0.5f, -90.0f), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamePlay::EnemyCount = 0;
        GameObject& g = body(c.name, c.at, c.with_hit_points ? 100 : 0);
        g.add_component<WantedCaller>().wantedValue = 40.0f;
        Rigidbody* rb = g.get_component<Rigidbody>();
        rb->set_use_gravity(false);
        rb->set_is_kinematic(c.kinematic);
        w.frames(1);
        points_->set_text("");
        bounds_->Check();
        // A death without an effect or a controller leaves the object as it was; out there it
        // is switched off all the same.
        EXPECT_EQ(g.active_self(), !c.leaves);
        const bool died = c.leaves && c.with_hit_points;
        EXPECT_EQ(GamePlay::EnemyCount, died ? 1 : 0);
        if (c.with_hit_points) {
            EXPECT_EQ(g.get_component<DamageManager>()->hp, died ? 0 : 100);
        }
        EXPECT_EQ(!points_->text.empty(), died) << points_->text; // the meter wrote its points
        // Another look finds nothing more to do.
        bounds_->Check();
        EXPECT_EQ(GamePlay::EnemyCount, died ? 1 : 0);
        w.scene().destroy(g);
        w.frames(1);
    }
}

TEST_F(WorldBoundsTest, AnEnemyAlreadyDeadButLeftActiveOutThereIsNotCountedAgain) {
    GameObject& g = body("Shell", Vec3(0.0f, -40.0f, 0.0f), 50);
    g.get_component<Rigidbody>()->set_use_gravity(false);
    w.frames(1);
    g.get_component<DamageManager>()->hp = 0; // its hit points ran out, its death kept it on
    bounds_->Check();
    EXPECT_EQ(GamePlay::EnemyCount, 0);
    EXPECT_FALSE(g.active_self());
}

TEST_F(WorldBoundsTest, TheHeroIsPutBackWhereItLastStoodSteadilyAndKeepsItsHitPoints) {
    GameObject& hero = body("Hero", Vec3(10.0f, 0.5f, 20.0f), 600, "Player");
    Rigidbody* rb = hero.get_component<Rigidbody>();
    rb->set_use_gravity(false);
    w.frames(1);
    bounds_->Check(); // seen standing in the street
    // Flung: the places it passes at speed are not where it comes back.
    hero.transform().set_position(Vec3(40.0f, 6.0f, 20.0f));
    rb->set_velocity(Vec3(150.0f, 20.0f, 0.0f));
    bounds_->Check();
    hero.transform().set_position(Vec3(120.0f, 9.0f, 20.0f));
    bounds_->Check();

    EXPECT_TRUE(hero.active_self());
    EXPECT_LT(glm::distance(hero.transform().position(), Vec3(10.0f, 0.5f, 20.0f)), 1e-3f);
    EXPECT_LT(glm::length(rb->velocity()), 1e-3f);
    EXPECT_EQ(hero.get_component<DamageManager>()->hp, 600);
    EXPECT_EQ(GamePlay::EnemyCount, 0);

    // Fallen under the ground from where it now stands: back there again.
    w.frames(1);
    bounds_->Check();
    hero.transform().set_position(Vec3(10.0f, -25.0f, 20.0f));
    bounds_->Check();
    EXPECT_LT(glm::distance(hero.transform().position(), Vec3(10.0f, 0.5f, 20.0f)), 0.1f);
}

TEST_F(WorldBoundsTest, TheFieldIsLookedAtEveryFewTenthsOfASecondOfPlay) {
    GameObject& g = body("Car", Vec3(0.0f, 0.5f, 0.0f), 100);
    g.get_component<Rigidbody>()->set_use_gravity(false);
    w.frames(1);
    g.transform().set_position(Vec3(0.0f, 0.5f, 75.0f));
    w.seconds(bounds_->CheckEvery + 2 * CombatWorld::k_frame);
    EXPECT_EQ(GamePlay::EnemyCount, 1);
    EXPECT_FALSE(g.active_self());
}

TEST_F(WorldBoundsTest, EachLookRoundTheFieldReachesEveryObjectWhereverItStandsInTheScene) {
    // The look is spread over the frames of its period: whatever leaves, at the head of the
    // scene's objects, in the middle or at the end, and whenever in the round it leaves, is
    // found within one period. Frame lengths that do not divide the period leave a share of an
    // object over from frame to frame.
    struct Case {
        const char* name;
        int frames_before_leaving; // where the round in progress has got to
        float frame;
    };
    const Case cases[] = {
        {"at the start of a round", 0, CombatWorld::k_frame},
        {"half a round in", 7, CombatWorld::k_frame},
        {"at the end of a round", 14, CombatWorld::k_frame},
        {"long frames", 3, 0.1f},
        {"short frames", 5, 0.004f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> crowd;
        for (int i = 0; i < 40; ++i) {
            GameObject& g = body("Car " + std::to_string(i), Vec3(-40.0f + 2.0f * i, 0.5f, 0.0f), 100);
            g.get_component<Rigidbody>()->set_use_gravity(false);
            crowd.push_back(&g);
        }
        GamePlay::EnemyCount = 0;
        for (int i = 0; i < c.frames_before_leaving; ++i) w.engine().frame(c.frame);
        // The first, a middle and the last of them, and a wreck made last, leave.
        GameObject* leaving[] = {crowd.front(), crowd[20], crowd.back(),
                                 &body("Wreck", Vec3(0.0f, 0.5f, 0.0f))};
        for (GameObject* g : leaving)
            g->transform().set_position(g->transform().position() + Vec3(0.0f, 0.0f, 120.0f));
        for (float t = 0.0f; t < bounds_->CheckEvery + c.frame * 1.5f; t += c.frame)
            w.engine().frame(c.frame);
        for (GameObject* g : leaving) EXPECT_FALSE(g->active_self()) << g->name();
        EXPECT_EQ(GamePlay::EnemyCount, 3);
        for (GameObject* g : crowd) {
            if (g != crowd.front() && g != crowd[20] && g != crowd.back()) {
                EXPECT_TRUE(g->active_self()) << g->name();
            }
        }
        for (GameObject* g : crowd) w.scene().destroy(*g);
        w.scene().destroy(*leaving[3]);
        w.frames(1);
    }
}
} // namespace
