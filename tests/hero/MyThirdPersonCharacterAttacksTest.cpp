// Hero attacks: pending triggers reach the controller at the next step, the tank pick-up delay,
// the top-punch leap window, one ground impact at a time, and the jump effects.
#include "HeroWorld.h"

#include <cmath>

namespace {
int live_clones(Scene& scene, const std::string& name) {
    int n = 0;
    for (const auto& g : scene.objects()) {
        if (g->name() == name + "(Clone)" && !g->is_destroying() && g->active_in_hierarchy()) ++n;
    }
    return n;
}
} // namespace

TEST(MyThirdPersonCharacterAttacks, PickAndThrowBeforeOneStepFireBothTriggersInThatStep) {
    HeroWorld w;
    w.settle();
    BoxCollider& hand = *w.character().HandCollider;
    ASSERT_FALSE(hand.enabled());
    w.character().PickTheCar();
    w.character().ThrowTheCar();
    EXPECT_TRUE(hand.enabled());
    EXPECT_FALSE(w.animator().get_trigger("CarPick")) << "not before the step";
    w.frame(0.02f);
    EXPECT_FALSE(w.character().carPick);
    EXPECT_FALSE(w.character().carThrow);
    // The grab layer took the pick in this frame and keeps the throw for when the pick allows it.
    EXPECT_TRUE(w.animator().get_next_state_info(2).is_name("car pick"));
    EXPECT_TRUE(w.animator().get_trigger("CarThrow"));
    w.seconds(0.5f);
    EXPECT_TRUE(w.animator().get_current_state_info(2).is_name("car throw"));
}

TEST(MyThirdPersonCharacterAttacks, TankRollerRollsAtTheNextStepAndOpensTheHandAfterADelay) {
    HeroWorld w;
    w.settle();
    BoxCollider& hand = *w.character().HandCollider;
    w.character().Tank_roller();
    w.frame(0.02f);
    EXPECT_FALSE(w.character().tankroll);
    w.seconds(0.15f);
    EXPECT_FALSE(hand.enabled());
    EXPECT_TRUE(w.animator().get_current_state_info(0).is_name("TankThrow"));
    w.seconds(0.1f);
    EXPECT_TRUE(hand.enabled());
}

TEST(MyThirdPersonCharacterAttacks, TopPunchLeapsOnlyFromInsideItsWindow) {
    struct Case {
        float first, second;
        bool leaps;
    };
    for (Case c : {Case{0.30f, 0.50f, false}, Case{0.30f, 0.40f, true}, Case{0.36f, 0.44f, true}}) {
        SCOPED_TRACE(c.second);
        HeroWorld w;
        w.settle();
        w.character().checkpunch1 = true; // armed, as toppunch() or a landing leaves it
        float rise = 0.0f;
        for (float t : {c.first, c.second}) {
            ASSERT_TRUE(w.animator().play("toppunch", 3, t));
            w.frame(0.02f);
            rise = std::max(rise, w.body().velocity().y);
        }
        w.frame(0.02f); // the leap comes at the step after the window
        rise = std::max(rise, w.body().velocity().y);
        EXPECT_EQ(rise > 10.0f, c.leaps);
        EXPECT_EQ(Log::contains("punchFalse"), c.leaps);
        EXPECT_EQ(w.character().checkpunch1, !c.leaps) << "each arming gives at most one leap";
    }
}

TEST(MyThirdPersonCharacterAttacks, HeldGroundAttackKeepsAtMostOneImpactAlive) {
    HeroWorld w;
    w.settle();
    VirtualInput::set_button("GroundPunch", true);
    int most = 0, spawned = 0;
    bool shown = false;             // the impact is out (the pool reuses one copy: count its comings)
    for (int i = 0; i < 300; ++i) { // 5 s
        w.frame();
        most = std::max(most, live_clones(w.scene(), "GroundImact"));
        const GameObject* impact = w.character().GImapct.try_get();
        const bool now = impact && impact->active_self();
        spawned += now && !shown ? 1 : 0;
        shown = now;
    }
    EXPECT_TRUE(w.animator().get_current_state_info(0).is_name("KB_GroundAttack"));
    EXPECT_EQ(most, 1);
    EXPECT_GE(spawned, 2) << "a new impact follows once the previous one expired";
    EXPECT_LE(spawned, 3);
}

TEST(MyThirdPersonCharacterAttacks, FlyingAndLandingEffectsNeedARiseAboveHalfTheJumpPower) {
    struct Case {
        float rise; // m/s given on the ground; the threshold is 0.5 x 12
        bool effects;
    };
    for (Case c : {Case{5.5f, false}, Case{7.0f, true}}) {
        SCOPED_TRACE(c.rise);
        HeroWorld w;
        w.settle();
        w.body().set_velocity(Vec3(0.0f, c.rise, 0.0f));
        bool flew = false;
        for (int i = 0; i < 120; ++i) {
            w.frame();
            flew = flew || static_cast<bool>(w.character().FObj);
        }
        EXPECT_EQ(flew, c.effects);
        EXPECT_FALSE(w.character().FObj) << "removed on touching ground";
        EXPECT_FALSE(w.character().jumped);
        EXPECT_EQ(live_clones(w.scene(), "JumpEffect"), c.effects ? 1 : 0);
        EXPECT_EQ(w.character().checkpunch1, c.effects) << "a landing after a flight arms the top punch";
    }
}
