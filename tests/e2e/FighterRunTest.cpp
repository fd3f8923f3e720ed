// End to end in the shipped "Gameplay 1": a street fighter walks up to the hero, attacks, the hero
// loses 20 hit points and lies as its ragdoll double, and is back 7 s after the landing; a rocket
// blast next to the rhino knocks it down for 4 s, after which it chases the hero again; fighters
// standing inside the hero do not shove it, and the hero stands on a tank's wreck as on the street.
// The tanks and helicopters are switched off so that only the fighters touch the hero.
#include "damage/DamageManager.h"
#include "enemies/FightingPed.h"
#include "flow/GameManager.h"
#include "hero/MyThirdPersonCharacter.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/kits/RagdollGetUp.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class FighterRun : public ::testing::Test {
  protected:
    void SetUp() override {
        w.add_system<AudioSystem>(AudioSystem::Output::Silent);
        ASSERT_TRUE(w.load("Gameplay 1"));
        w.run_for_seconds(0.7f);
        ASSERT_TRUE(GameManager::instance);
        GameManager::instance->StartGame();
        for (const char* name : {"Tank", "Tank1", "Helicopter", "Helicopter1", "Helicopter2"})
            at(name).set_active(false);
        hero = &at("Hero");
        hp = hero->get_component<DamageManager>();
        w.frame();
    }
    GameObject& at(const std::string& path) {
        GameObject* g = nullptr;
        for (const auto& o : w.scene().objects()) {
            if (o->path() == path) g = o.get();
        }
        EXPECT_NE(g, nullptr) << path;
        if (!g) throw std::runtime_error("no " + path);
        return *g;
    }
    /// Frames until `done`, at most `limit` seconds; the game time it took.
    template <class F> double until(F done, double limit) {
        const double start = Time::time();
        while (!done() && Time::time() - start < limit) w.frame();
        EXPECT_TRUE(done()) << "did not happen within " << limit << " s";
        return Time::time() - start;
    }
    float distance(GameObject& a, GameObject& b) {
        return glm::length(a.transform().position() - b.transform().position());
    }

    TestWorld w;
    GameObject* hero = nullptr;
    DamageManager* hp = nullptr;
};

TEST_F(FighterRun, AFighterKnocksTheHeroDownAndTheHeroIsBackSevenSecondsLater) {
    // One fighter, 14 m ahead of the hero on its street; the others stay at the city's edges.
    GameObject& fighter = at("StreetFighters/StreetFighterRed0");
    at("StreetFighters/StreetFighterBlue1").set_active(false);
    at("StreetFighters/StreetFighterGreen2").set_active(false);
    at("StreetFighters/StreetFighterRed3").set_active(false);
    at("Rhino").set_active(false);
    const Vec3 ahead = hero->transform().position() + hero->transform().forward() * 14.0f;
    ASSERT_TRUE(fighter.get_component<NavMeshAgent>()->warp(ahead));
    GameObject& double_ = at("HeroRagdoll");
    GameObject& body = at("Hero/Model");
    GameObject& cam = at("RagdollCam");
    const int full = hp->hp;
    ASSERT_GT(full, 20);

    const float stop = fighter.get_component<NavMeshAgent>()->stopping_distance;
    until([&] { return hp->hp < full; }, 15.0);
    EXPECT_EQ(hp->hp, full - 20);
    EXPECT_LT(distance(fighter, *hero), stop + 0.5f) << "it walked up to the hero";
    EXPECT_FALSE(double_.active_self());

    until([&] { return double_.active_self(); }, 2.0);
    const double landed = Time::time();
    EXPECT_FALSE(body.active_self()) << "the hero's body hides while its double lies";
    EXPECT_TRUE(cam.active_in_hierarchy());
    w.run_for_seconds(2.0f);
    RagdollGetUp& getup = *double_.get_component<RagdollGetUp>();
    EXPECT_TRUE(getup.ragdolled());
    EXPECT_LT(getup.hips->transform().position().y, 1.3f) << "the double lies on the street";
    EXPECT_EQ(hp->hp, full - 20) << "the next attack waits 10 s";

    until([&] { return !double_.active_self(); }, 6.0);
    EXPECT_NEAR(Time::time() - landed, 7.0, 0.05);
    EXPECT_TRUE(body.active_self());
    EXPECT_FALSE(cam.active_in_hierarchy());
    EXPECT_NEAR(glm::length(hero->transform().position() - double_.transform().position()), 0.0f, 0.01f)
        << "back where the double got up";
    EXPECT_FLOAT_EQ(fighter.get_component<FightingPed>()->punchRate, 7.0f);
    for (std::string_view line : Log::recent())
        EXPECT_EQ(line.find("MissingReference"), std::string::npos) << line;
}

TEST_F(FighterRun, ABlastKnocksTheRhinoDownForFourSeconds) {
    at("StreetFighters").set_active(false);
    GameObject& rhino = at("Rhino");
    FightingPed& fighter = *rhino.get_component<FightingPed>();
    NavMeshAgent& agent = *rhino.get_component<NavMeshAgent>();
    RagdollGetUp& getup = *rhino.get_component<RagdollGetUp>();
    w.run_for_seconds(2.0f);
    const float walked_from = distance(rhino, *hero);

    LoadReport report;
    GameObject* blast = TemplateLibrary::get("RocketBlast", report);
    ASSERT_NE(blast, nullptr) << report.text();
    const Vec3 beside = rhino.transform().position() - rhino.transform().right() * 2.0f + Vec3(0, 0.5f, 0);
    w.scene().instantiate(*blast, beside, math::identity());
    until([&] { return getup.ragdolled(); }, 1.0);
    const double down = Time::time();
    EXPECT_FALSE(fighter.enabled());
    EXPECT_TRUE(agent.is_stopped());
    w.run_for_seconds(3.5f);
    EXPECT_TRUE(getup.ragdolled());
    until([&] { return !getup.ragdolled(); }, 1.0);
    EXPECT_NEAR(Time::time() - down, 4.0, 0.05);
    EXPECT_TRUE(fighter.enabled());
    EXPECT_FALSE(agent.is_stopped());
    const float got_up_at = distance(rhino, *hero);
    w.run_for_seconds(4.0f);
    EXPECT_LT(distance(rhino, *hero), got_up_at - 3.0f) << "it chases the hero again";
    EXPECT_LT(got_up_at, walked_from + 15.0f);
}

} // namespace

namespace {

// A fighter's animated limbs are posed by its clips every frame, wherever the clip takes them,
// also through the hero; they are kinematic bodies, so whatever they push gets any speed. The
// hero's capsule passes through them: a fighter standing inside the hero and attacking it leaves
// the hero where it stands. Two ways in: the fighter is put onto the hero (its limbs jump there in
// one step, as after a warp) or the hero steps into a fighter that stands still.
struct Overlap {
    const char* fighter;
    bool hero_steps_in;
    float apart; // metres between the hero and the fighter's root, along the hero's facing
};

class FighterInsideHero : public FighterRun, public ::testing::WithParamInterface<Overlap> {};

TEST_P(FighterInsideHero, TheHeroIsNotShovedByItsLimbs) {
    const Overlap& c = GetParam();
    for (const char* other :
         {"StreetFighters/StreetFighterRed0", "StreetFighters/StreetFighterBlue1",
          "StreetFighters/StreetFighterGreen2", "StreetFighters/StreetFighterRed3", "Rhino"}) {
        if (std::string(other) != c.fighter) at(other).set_active(false);
    }
    GameObject& fighter = at(c.fighter);
    NavMeshAgent& agent = *fighter.get_component<NavMeshAgent>();
    Rigidbody& body = *hero->get_component<Rigidbody>();
    const Vec3 forward = hero->transform().forward();
    Vec3 start = hero->transform().position();
    if (c.hero_steps_in) {
        ASSERT_TRUE(agent.warp(start + forward * agent.stopping_distance));
        w.run_for_seconds(0.5f);
        const Vec3 f = fighter.transform().position();
        start = Vec3(f.x, start.y, f.z) - forward * c.apart;
        hero->transform().set_position(start);
    } else {
        ASSERT_TRUE(agent.warp(start + forward * c.apart));
    }
    float fastest = 0.0f, highest = start.y;
    // Long enough for attacks, the hero's knockdown, its return and the next attacks.
    for (int i = 0; i < 60 * 12; ++i) {
        w.frame();
        fastest = std::max(fastest, glm::length(body.velocity()));
        highest = std::max(highest, hero->transform().position().y);
    }
    EXPECT_LT(fastest, 12.0f) << "the hero was flung";
    EXPECT_LT(highest, start.y + 1.0f) << "the hero was lifted";
}

// A tank's wreck stays on the street for good, often where the fighters crowd round the hero: a
// hero on top of one stands on it as on the street (grounded, so it walks off), not taken for
// airborne and stuck there.
TEST_F(FighterRun, TheHeroStandsOnATanksWreck) {
    at("StreetFighters").set_active(false);
    at("Rhino").set_active(false);
    LoadReport report;
    GameObject* death = TemplateLibrary::get("TankDeath", report);
    ASSERT_NE(death, nullptr) << report.text();
    const Vec3 spot = hero->transform().position() + hero->transform().forward() * 12.0f;
    w.scene().instantiate(*death, spot, math::identity());
    w.run_for_seconds(3.0f);
    hero->transform().set_position(spot + Vec3(0.0f, 2.0f, 0.0f));
    w.run_for_seconds(1.5f);
    EXPECT_NEAR(hero->transform().position().y, 1.8f, 0.2f) << "on the wreck's top";
    EXPECT_TRUE(hero->get_component<MyThirdPersonCharacter>()->m_IsGrounded);
}

INSTANTIATE_TEST_SUITE_P(Fighters, FighterInsideHero,
                         ::testing::Values(Overlap{"StreetFighters/StreetFighterRed0", false, 0.0f},
                                           Overlap{"Rhino", false, 0.0f},
                                           Overlap{"StreetFighters/StreetFighterBlue1", true, 0.5f},
                                           Overlap{"Rhino", true, 0.0f}, Overlap{"Rhino", true, 0.9f}));

} // namespace
