// The street fighter on the shipped figure: the first attack a little after punchRate in range,
// 20 points at each attack start, the kept interval when the hero steps away, each attack landing
// on the first frame its state passes its landing time, the knockdown into the hero's double and
// its restore 7 s later; a landing that laid no one down moves no one.
#include "enemies/FightingPed.h"
#include "damage/DamageManager.h"
#include "damage/MyExplosion.h"
#include "damage/StairDismount.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/kits/RagdollGetUp.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FightingPedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fighter draws its attacks at random: each test starts from a fresh process's
        // numbers, so tests run before it in the same process do not change what it sees.
        Random::reset();
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("fight"));
        scene_->begin();
        object("Ground", Vec3(0, -0.5f, 0)).add_component<BoxCollider>().set_size(Vec3(200, 1, 200));

        hero = &object("Hero", Vec3(0, 0, 2));
        hero->set_tag("Player");
        hero_collider = &hero->add_component<CapsuleCollider>();
        hero_collider->set_radius(0.5f);
        hero_collider->set_height(2.0f);
        hero_collider->set_center(Vec3(0, 1, 0));
        Rigidbody& body = hero->add_component<Rigidbody>();
        body.set_use_gravity(false);
        body.set_constraints(RigidbodyConstraints::FreezeAll);
        hp = &hero->add_component<DamageManager>();
        hp->HP = 100;
        brute = &scene_->create_object("Body", &hero->transform());

        LoadReport report;
        GameObject* proto = TemplateLibrary::get("HeroRagdoll", report);
        ASSERT_NE(proto, nullptr) << report.text();
        double_ = &scene_->instantiate(*proto, Vec3(30, 0, 30), math::euler(0, 90, 0));
        double_->set_active(false);
        cam = &object("RagdollCam");
        cam->set_active(false);

        proto = TemplateLibrary::get("StreetFighterRed", report);
        ASSERT_NE(proto, nullptr) << report.text();
        GameObject& f = scene_->instantiate(*proto, Vec3(0.0f), math::identity());
        fighter = f.get_component<FightingPed>();
        fighter->Target = Ref<GameObject>(hero);
        fighter->targetbrute = Ref<GameObject>(brute);
        fighter->Ragdollplayer = Ref<GameObject>(double_);
        fighter->ragdollcam = Ref<GameObject>(cam);
        fighter->punchRate = 2.0f;
        animator = f.get_component<Animator>();
        frame();
        ASSERT_EQ(hp->hp, 100);
    }
    GameObject& object(const std::string& name, Vec3 at = Vec3(0.0f)) {
        GameObject& g = scene_->create_object(name);
        g.transform().set_position(at);
        return g;
    }
    void frame() { w.frame(); }
    void seconds(double s) {
        const double until = Time::time() + s - 1e-6;
        while (Time::time() < until) frame();
    }
    /// Frames until `done`, at most `limit` seconds; the game time then.
    template <class F> double until(F done, double limit = 30.0) {
        const double end = Time::time() + limit;
        while (!done() && Time::time() < end) frame();
        EXPECT_TRUE(done()) << "did not happen within " << limit << " s";
        return Time::time();
    }
    int hit_effects() const {
        int n = 0;
        for (const auto& g : scene_->objects())
            n += g->name() == "GroundImact(Clone)" && g->active_self() && !g->is_destroying() ? 1 : 0;
        return n;
    }
    /// Moves the hero's collider far above its transform: out of the reach volume, while its
    /// position keeps it within the fighter's stopping distance.
    void step_out_of_reach() { hero_collider->set_center(Vec3(0, 30, 0)); }

    TestWorld w;
    Scene* scene_ = nullptr;
    GameObject* hero = nullptr;
    CapsuleCollider* hero_collider = nullptr;
    DamageManager* hp = nullptr;
    GameObject* brute = nullptr;
    GameObject* double_ = nullptr;
    GameObject* cam = nullptr;
    FightingPed* fighter = nullptr;
    Animator* animator = nullptr;
};

// punchRate 2: the first attack a little over 2 s after the hero is in range, 20 points at its
// start (before it lands); the landing lays the hero down as its double (interval 10) and 7 s
// later the hero is back where the double lies (interval 7).
TEST_F(FightingPedTest, FirstAttackKnockdownAndRestore) {
    const double start = Time::time();
    const double hit = until([&] { return hp->hp < 100; });
    EXPECT_GT(hit - start, 2.0);
    EXPECT_LT(hit - start, 2.1);
    EXPECT_EQ(hp->hp, 80);
    EXPECT_EQ(hit_effects(), 0) << "the points go at the attack's start, before it lands";
    EXPECT_FALSE(double_->active_self());
    EXPECT_GE(fighter->current_attack(), 1);
    EXPECT_LE(fighter->current_attack(), 3);
    EXPECT_EQ(animator->get_integer("hitnumber"), fighter->current_attack());
    seconds(0.45);
    EXPECT_EQ(animator->get_integer("hitnumber"), 0) << "cleared 0.4 s after the start";

    const double landed = until([&] { return hit_effects() > 0; }, 2.0);
    EXPECT_TRUE(double_->active_self());
    EXPECT_TRUE(cam->active_self());
    EXPECT_FALSE(brute->active_self());
    EXPECT_TRUE(hero->active_self());
    EXPECT_FLOAT_EQ(fighter->punchRate, 10.0f);
    EXPECT_TRUE(double_->get_component<RagdollGetUp>()->ragdolled());
    EXPECT_FALSE(fighter->player_in_reach()) << "the next landing needs the hero back in reach";
    EXPECT_NEAR(glm::length(double_->transform().position() - Vec3(0, 0, 2)), 0.0f, 0.5f)
        << "the double appears where the hero stood";

    seconds(2.05);
    EXPECT_EQ(hit_effects(), 0) << "the hit effect lives 2 s";
    until([&] { return !double_->active_self(); }, 6.0);
    EXPECT_NEAR(Time::time() - landed, 7.0, 0.05);
    EXPECT_NEAR(glm::length(hero->transform().position() - double_->transform().position()), 0.0f, 1e-4f);
    EXPECT_TRUE(brute->active_self());
    EXPECT_FALSE(cam->active_self());
    EXPECT_FLOAT_EQ(fighter->punchRate, 7.0f);
    EXPECT_EQ(hp->hp, 80) << "no second attack within the 10 s interval";
}

// A fighter that has walked up to a hero standing still halts a hair beyond its stopping distance:
// it attacks from there and knocks the hero down, as from any nearer spot.
TEST_F(FightingPedTest, AFighterHaltedAtItsStoppingDistanceAttacksAndKnocksDown) {
    NavMeshAgent& agent = *fighter->game_object().get_component<NavMeshAgent>();
    hero->get_component<Rigidbody>()->set_position(Vec3(0, 0, agent.stopping_distance + 0.001f));
    agent.stop(); // arrived: it walks no nearer
    const double start = Time::time();
    until([&] { return double_->active_self(); }, 6.0);
    EXPECT_LT(Time::time() - start, 2.5 + 2.0);
    EXPECT_EQ(hp->hp, 80);
}

// Stepping out of range mid-cycle keeps the elapsed time: back in range, the attack comes once it
// passes punchRate.
TEST_F(FightingPedTest, LostRangeKeepsTheElapsedRate) {
    seconds(1.5);
    hero->get_component<Rigidbody>()->set_position(Vec3(0, 0, 12));
    seconds(3.0);
    EXPECT_EQ(hp->hp, 100);
    EXPECT_NEAR(fighter->elapsed_rate(), 1.5f, 0.05f);
    hero->get_component<Rigidbody>()->set_position(Vec3(0, 0, 2));
    const double back = Time::time();
    const double hit = until([&] { return hp->hp < 100; }, 3.0);
    EXPECT_NEAR(hit - back, 0.5, 0.1);
}

// Each attack lands on the first frame at which its state is past its landing time; out of reach
// the landing spawns the effect and shows no double, and 7 s later only the interval changes: the
// hero is not pulled to where the hidden double last lay.
TEST_F(FightingPedTest, AttacksLandAtTheirStatesTimeAndRestoreOutOfReach) {
    seconds(0.2);
    step_out_of_reach();
    seconds(0.2);
    EXPECT_FALSE(fighter->player_in_reach());
    struct Landing {
        const char* state;
        float after;
    } const landings[] = {{"Kick", 0.48f}, {"Toppunch", 0.68f}, {"kbgroundattack", 0.4f}};
    bool seen[3] = {false, false, false};
    AnimatorStateInfo before = animator->get_current_state_info(0), last = before;
    bool landed = false;
    double first_landing = -1.0, restored = -1.0;
    const double end = Time::time() + 60.0;
    while (!(seen[0] && seen[1] && seen[2] && restored > 0.0) && Time::time() < end) {
        frame();
        if (fighter->attack_landed() && !landed) {
            const Landing& l = landings[fighter->current_attack() - 1];
            SCOPED_TRACE(l.state);
            EXPECT_TRUE(last.is_name(l.state));
            EXPECT_GT(last.normalized_time, l.after);
            EXPECT_FALSE(before.is_name(l.state) && before.normalized_time > l.after)
                << "the first frame past it";
            EXPECT_GT(hit_effects(), 0);
            seen[fighter->current_attack() - 1] = true;
            if (first_landing < 0.0) first_landing = Time::time();
        }
        landed = fighter->attack_landed();
        before = last;
        last = animator->get_current_state_info(0);
        if (fighter->punchRate == 7.0f) {
            if (restored < 0.0) {
                restored = Time::time();
                EXPECT_NEAR(glm::length(hero->transform().position() - Vec3(0, 0, 2)), 0.0f, 1e-3f);
                EXPECT_NEAR(hero->transform().euler_angles().y, 0.0f, 1e-2f);
            }
            // Back in range for the next attacks.
            hero->get_component<Rigidbody>()->set_position(Vec3(0, 0, 2));
            hero->get_component<Rigidbody>()->set_rotation(math::identity());
            fighter->punchRate = 2.0f;
        }
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "every kind of attack came and landed";
    EXPECT_NEAR(restored - first_landing, 7.0, 0.05) << "the restore 7 s after the first landing";
    EXPECT_FALSE(double_->active_self()) << "out of reach: no knockdown";
}

// Two landings within 7 s: only the first shows the double, since the hero left the reach volume
// in between; the hero is back 7 s after it, and the second landing's end 7 s after that one
// leaves the hero where the player has it by then.
TEST_F(FightingPedTest, TwoLandingsWithinSevenSeconds) {
    until([&] { return hit_effects() > 0; });
    const double first = Time::time();
    StairDismount& knock = *double_->get_component<StairDismount>();
    const float knocked_until = knock.impact_end_time();
    EXPECT_GT(knocked_until, 0.0f);
    step_out_of_reach();
    fighter->punchRate = 2.0f;
    until([&] { return hp->hp == 60; }, 3.0);
    until([&] { return fighter->attack_landed(); }, 2.0);
    const double second = Time::time();
    EXPECT_LT(second - first, 7.0);
    EXPECT_FLOAT_EQ(knock.impact_end_time(), knocked_until) << "the second landing does not knock again";

    until([&] { return fighter->punchRate == 7.0f; }, 5.0);
    EXPECT_NEAR(Time::time() - first, 7.0, 0.05);
    EXPECT_FALSE(double_->active_self()) << "the hero is back";
    const Vec3 walked_to(6, 0, 9);
    hero->get_component<Rigidbody>()->set_position(walked_to);
    fighter->punchRate = 3.0f;
    until([&] { return fighter->punchRate == 7.0f; }, 5.0);
    EXPECT_NEAR(Time::time() - second, 7.0, 0.05) << "the second landing's interval";
    frame();
    EXPECT_LT(glm::length(hero->transform().position() - walked_to), 1e-3f) << "pulled back to a stale spot";
}

// A second fighter's attack landing while the hero already lies as its double leaves the double
// where it lies (moved, its limp limbs would be dragged as far as they were flung) and pushes it
// no more; the hero is back 7 s after the first landing.
TEST_F(FightingPedTest, ALandingWhileTheDoubleLiesLeavesItLying) {
    LoadReport report;
    GameObject* proto = TemplateLibrary::get("StreetFighterRed", report);
    ASSERT_NE(proto, nullptr) << report.text();
    GameObject& f = scene_->instantiate(*proto, Vec3(0, 0, 4), math::euler(0, 180, 0));
    FightingPed& second = *f.get_component<FightingPed>();
    second.Target = Ref<GameObject>(hero);
    second.targetbrute = Ref<GameObject>(brute);
    second.Ragdollplayer = Ref<GameObject>(double_);
    second.ragdollcam = Ref<GameObject>(cam);
    second.punchRate = 3.0f;

    until([&] { return double_->active_self(); });
    const double first = Time::time();
    ASSERT_FALSE(second.attack_landed());
    StairDismount& knock = *double_->get_component<StairDismount>();
    const float knocked_until = knock.impact_end_time();
    seconds(0.5);
    const Vec3 lies_at = double_->transform().position();
    // Before the double gets up (4 s), which stands its root where its hips lie.
    until([&] { return second.attack_landed(); }, 3.0);
    frame();
    EXPECT_LT(glm::length(double_->transform().position() - lies_at), 0.01f) << "the double was moved";
    EXPECT_FLOAT_EQ(knock.impact_end_time(), knocked_until) << "the double was pushed again";
    EXPECT_FLOAT_EQ(second.punchRate, 10.0f) << "the hero lies: the next attack waits";

    until([&] { return !double_->active_self(); }, 7.0);
    EXPECT_NEAR(Time::time() - first, 7.0, 0.05);
    // The second fighter's landing laid no one down: its end, 7 s after it, moves no one.
    const Vec3 walked_to(-6, 0, 9);
    hero->get_component<Rigidbody>()->set_position(walked_to);
    until([&] { return second.punchRate == 7.0f; }, 5.0);
    frame();
    EXPECT_LT(glm::length(hero->transform().position() - walked_to), 1e-3f) << "pulled back to a stale spot";
}

// The player changes form (the dragon): the hero is switched off where he stood, and the
// fighters, which chase only him, must leave him off and unhurt, whether the change comes before
// any attack or while he lies as his double; the restore 7 s after a landing keeps him off and
// leaves his body whole for the way back.
class SwitchedOffHeroTest : public FightingPedTest {
  protected:
    void check(bool knocked_down_first) {
        // Another form with the player's tag stands in the fighter's reach where the hero was.
        GameObject& form = object("Dragon", Vec3(0, 0, 2));
        form.set_tag("Player");
        form.add_component<CapsuleCollider>().set_center(Vec3(0, 1, 0));
        Rigidbody& body = form.add_component<Rigidbody>();
        body.set_use_gravity(false);
        body.set_constraints(RigidbodyConstraints::FreezeAll);

        if (knocked_down_first) until([&] { return double_->active_self(); });
        const int hp_off = hp->hp;
        hero->set_active(false);
        seconds(12.0);
        EXPECT_FALSE(hero->active_self()) << "a second, unplayed hero in the street";
        EXPECT_EQ(hp->hp, hp_off) << "blows landed on the switched-off hero";
        EXPECT_FALSE(double_->active_self());
        EXPECT_FALSE(cam->active_self());
        EXPECT_TRUE(brute->active_self()) << "the hero would come back without his body";
    }
};

TEST_F(SwitchedOffHeroTest, BeforeAnyAttack) {
    check(false);
}

TEST_F(SwitchedOffHeroTest, WhileLyingAsHisDouble) {
    check(true);
}

} // namespace

namespace {
// A blast next to the rhino: the fighter is switched off and its agent stopped while it lies as a
// ragdoll for 4 s; then it gets up where it lies, its agent resumes and it attacks again.
TEST_F(FightingPedTest, RhinoKnockedDownByABlastForFourSeconds) {
    fighter->game_object().set_active(false);
    LoadReport report;
    GameObject* proto = TemplateLibrary::get("Rhino", report);
    ASSERT_NE(proto, nullptr) << report.text();
    GameObject& rhino = scene_->instantiate(*proto, Vec3(0, 0, -1.5f), math::identity());
    rhino.set_name("Rhino");
    FightingPed& charger = *rhino.get_component<FightingPed>();
    charger.Target = Ref<GameObject>(hero);
    charger.targetbrute = Ref<GameObject>(brute);
    charger.Ragdollplayer = Ref<GameObject>(double_);
    charger.ragdollcam = Ref<GameObject>(cam);
    charger.punchRate = 1.0f;
    NavMeshAgent& agent = *rhino.get_component<NavMeshAgent>();
    RagdollGetUp& getup = *rhino.get_component<RagdollGetUp>();
    seconds(0.5);

    GameObject& blast = object("Blast", Vec3(-3, 0.5f, -1.5f));
    MyExplosion& e = blast.add_component<MyExplosion>();
    e.Radius = 6.0f;
    e.pushForce = 3000.0f;
    e.forceDirection = MyExplosion::forceDirections::Forward_Up;
    e.DetectLayer = 0xffffffffu;
    frame();
    const Vec3 hips_before = getup.hips->transform().position();
    EXPECT_TRUE(getup.ragdolled());
    EXPECT_FALSE(charger.enabled());
    EXPECT_TRUE(agent.is_stopped());
    seconds(3.8);
    EXPECT_TRUE(getup.ragdolled());
    EXPECT_FALSE(charger.enabled());
    EXPECT_GT(getup.hips->transform().position().x - hips_before.x, 0.5f) << "flung away from the blast";
    seconds(0.25);
    EXPECT_FALSE(getup.ragdolled()) << "up after 4 s";
    EXPECT_TRUE(charger.enabled());
    EXPECT_FALSE(agent.is_stopped());
    EXPECT_NEAR(rhino.transform().position().x, getup.hips->transform().position().x, 0.3f);
    const int before = hp->hp;
    rhino.transform().set_position(Vec3(0, 0, -1.5f));
    until([&] { return hp->hp < before; }, 4.0);
}
} // namespace
