// The policeman: climbing out (door closed at 60 %, handed to his AI at 98 %), firing only at a
// living hero while following whatever he is sent after, and his death and removal.
#include "tests/enemies/PoliceWorld.h"

#include "hero/DragonController.h"
#include "hero/MyThirdPersonCharacter.h"
#include "platform/kits/Launcher.h"
#include "platform/physics/Rigidbody.h"

namespace {
/// A policeman let out of a parked car 3 m from the hero's feet.
struct Released {
    // The world owns the scene, so the pointers below only borrow from it: they hold while this
    // struct lives and their object has not been removed.
    PoliceWorld p;
    GameObject* car = nullptr; // its chase ends once he is out; the object stays
    GameObject* man = nullptr;
    PoliceManAI* ai = nullptr;

    // The car stands at z = 17 and the hero at z = 20, which gives the 3 m. The size check only
    // records a failure, since fatal assertions cannot be used in a constructor; at(0) then throws
    // instead of reading past an empty list.
    Released() {
        car = &p.car(Vec3(0, 0, 17)).game_object();
        p.w.frames(2); // arrived and still: the policeman is out
        EXPECT_EQ(p.spawner->PoliceManAIs.size(), 1u);
        ai = p.spawner->PoliceManAIs.at(0).get();
        man = &ai->game_object();
    }
    Animator& anim() const { return *man->get_component<Animator>(); }
    Animator& door() const { return *car->get_component<Animator>(); }
    Launcher& rifle() const { return *man->get_component_in_children<Launcher>(); }
    // The kick-start removes itself at the handover, so its absence marks the end of the climb.
    // The component is looked up anew on each check because a kept pointer would go stale at that
    // moment.
    void climb_out() {
        p.w.frames_until([&] { return man->get_component<PoliceManKickStart>() == nullptr; });
    }
};
} // namespace

// Samples the climb before each frame and checks the effects after it, so the thresholds are
// tested to the exact frame: 0.59 seen must leave the door alone, 0.61 must close it in the frame
// that follows.
TEST(PoliceManKickStart, ClosesTheDoorPastSixtyPercentAndHandsOverPastNinetyEight) {
    Released r;
    NavMeshAgent& agent = *r.man->get_component<NavMeshAgent>();
    bool door_closing = false;
    // The cap of 200 frames keeps a climb that never ends from hanging the test.
    for (int frame = 0; frame < 200 && r.man->get_component<PoliceManKickStart>(); ++frame) {
        // What the kick-start reads in this frame's update: last frame's evaluation.
        const AnimatorStateInfo seen = r.anim().get_current_state_info(0);
        ASSERT_TRUE(seen.is_name("GettingOutOfVehicle"));
        ASSERT_FALSE(r.ai->enabled()) << "nothing but the climb runs at " << seen.normalized_time;
        r.p.w.frames(1);
        const bool closing = r.door().get_current_state_info(0).is_name("Closing");
        // Compared only until the door first closes, which catches a door that is early or late.
        // Later frames may find its animator past "Closing", so they are not held to the
        // threshold.
        if (!door_closing) {
            EXPECT_EQ(closing, seen.normalized_time > 0.6f) << seen.normalized_time;
        }
        door_closing = door_closing || closing;
        const bool out = r.man->get_component<PoliceManKickStart>() == nullptr;
        EXPECT_EQ(out, seen.normalized_time > 0.98f) << seen.normalized_time;
        // All four parts must switch on in the very frame the kick-start disappears: with 0.97
        // seen they are still off, with 0.99 they are on together.
        EXPECT_EQ(agent.enabled(), out);
        EXPECT_EQ(r.man->get_component<CapsuleCollider>()->enabled(), out);
        EXPECT_EQ(r.man->get_component<DamageManager>()->enabled(), out);
        EXPECT_EQ(r.ai->enabled(), out);
    }
    EXPECT_TRUE(door_closing);
    EXPECT_EQ(r.ai->Target.try_get(), r.p.hero);
    EXPECT_EQ(r.man->get_component<DamageManager>()->hp, 100) << "his hit points are filled when switched on";
}

TEST(PoliceManAI, FiresOnlyAtALivingHeroFormAndFollowsAnyTarget) {
    enum class Form { None, Hero, Dragon };
    struct Case {
        const char* what;
        Form form;
        bool dead;
        bool active;
        bool fires;
    };
    const Case cases[] = {
        {"living hero", Form::Hero, false, true, true},
        {"dead hero", Form::Hero, true, true, false},
        {"living dragon", Form::Dragon, false, true, true},
        {"dead dragon", Form::Dragon, true, true, false},
        {"neither hero nor dragon", Form::None, false, true, false},
        {"hero put away", Form::Hero, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Released r;
        // Well away from the spawner's own hero at (0, 0, 20), so that following one cannot pass
        // for following the other.
        GameObject& target = r.p.w.object("Form", Vec3(-12, 0, 8));
        if (c.form == Form::Hero) target.add_component<MyThirdPersonCharacter>().dead = c.dead;
        if (c.form == Form::Dragon) {
            target.add_component<Rigidbody>().set_is_kinematic(true); // hovering where it is
            target.add_component<DragonController>().dead = c.dead;
        }
        target.set_active(c.active);
        // The target goes in through the kick-start, which hands it to the AI at the end of the
        // climb, so it must be set before climb_out().
        r.man->get_component<PoliceManKickStart>()->Target = target;
        r.climb_out();
        r.p.w.seconds(3.0);
        EXPECT_EQ(r.ai->shoot, c.fires);
        // A negative time means no shot so far. Each case builds a fresh world, so a time of zero
        // or more can only come from this target.
        EXPECT_EQ(r.rifle().last_shot_time() >= 0.0, c.fires);
        // He follows and faces it either way.
        NavMeshAgent& agent = *r.man->get_component<NavMeshAgent>();
        EXPECT_EQ(agent.destination(), target.transform().position());
        // The direction is taken from where he stands now, as he has been walking. A dot product
        // above 0.99 allows him about 8 degrees of error; the rifle check below, at 0.999, allows
        // about 2.6.
        const Vec3 to = glm::normalize(target.transform().position() - r.man->transform().position());
        EXPECT_GT(glm::dot(r.man->transform().forward(), to), 0.99f);
        if (c.fires) {
            // The rifle points at the hero's chest (the aim offset), at the dragon itself.
            const Transform& gun = r.ai->GunsLists[0]->transform();
            const Vec3 aim =
                target.transform().position() + (c.form == Form::Hero ? r.ai->TargetOffsetToUse : Vec3(0.0f));
            EXPECT_GT(glm::dot(gun.forward(), glm::normalize(aim - gun.position())), 0.999f);
        }
    }
}

TEST(PoliceManAI, StopsFiringWhenTheHeroDiesAndKeepsFollowing) {
    Released r;
    GameObject& hero = *r.p.hero;
    // The world's hero is a bare object. Without this component he would count as neither hero nor
    // dragon, and no shot would be fired at him.
    MyThirdPersonCharacter& motor = hero.add_component<MyThirdPersonCharacter>();
    r.climb_out();
    r.p.w.seconds(2.0);
    ASSERT_TRUE(r.ai->shoot);
    motor.dead = true;
    r.p.w.frames(1);
    // Read one frame after the death, once the AI has had an update to notice it. From here on the
    // time must not move.
    const double last = r.rifle().last_shot_time();
    hero.transform().set_position(Vec3(10, 0, 30));
    r.p.w.seconds(3.0);
    EXPECT_FALSE(r.ai->shoot);
    EXPECT_EQ(r.rifle().last_shot_time(), last);
    EXPECT_EQ(r.man->get_component<NavMeshAgent>()->destination(), Vec3(10, 0, 30));
    // His rifle is back at rest in his hands.
    const Transform& gun = r.ai->GunsLists[0]->transform();
    EXPECT_LT(math::angle_between(gun.local_rotation(), r.ai->IniPositions[0]), 0.01f);
}

// Walks one timeline counted from the fatal blow: 0.5 + 2.4 = 2.9 s still carried, 3.1 s loose and
// off the spawner's list, 5.9 s still present, 6.2 s gone.
TEST(PoliceManAI, DiesFallsLooseAndIsRemovedSixSecondsAfterDying) {
    Released r;
    r.climb_out();
    r.p.w.seconds(1.0);
    // Set by hand to 2, so that the 1 expected later shows exactly one policeman taken off the
    // count.
    r.p.spawner->count = 2;
    // The counter is static and may carry kills from earlier tests, so only the difference is
    // compared.
    const int kills = GamePlay::EnemyCount;
    DamageManager& hp = *r.man->get_component<DamageManager>();
    // Of 100 hit points the first blow leaves 50 and the second 0. The third must neither push
    // them to -50 nor count another kill.
    hp.ApplyDamage(50);
    EXPECT_FALSE(r.ai->dead);
    hp.ApplyDamage(50);
    EXPECT_TRUE(r.ai->dead);
    EXPECT_FALSE(r.ai->shoot);
    EXPECT_TRUE(r.anim().get_bool("dead"));
    // Still standing in his death, he takes no more hits: one kill, one removal.
    hp.ApplyDamage(50);
    EXPECT_EQ(hp.hp, 0);
    EXPECT_EQ(GamePlay::EnemyCount, kills + 1);
    const Quat facing = r.man->transform().rotation();
    // Puts the hero behind him, so that an AI still turning would show up in the facing check.
    r.p.hero->transform().set_position(Vec3(-30, 0, 0));
    r.p.w.seconds(0.5);
    // Half a second in, the blend into "Dying" may still be running, so a transition is accepted
    // too.
    EXPECT_TRUE(r.anim().get_current_state_info(0).is_name("Dying") || r.anim().is_in_transition(0));
    EXPECT_FALSE(r.ai->shoot) << "a dying man holds his fire";
    EXPECT_LT(math::angle_between(r.man->transform().rotation(), facing), 0.01f) << "the dead turn no more";

    Rigidbody& body = *r.man->get_component<Rigidbody>();
    r.p.w.seconds(2.4);
    EXPECT_TRUE(body.is_kinematic()) << "still carried 2.9 s after dying";
    EXPECT_EQ(r.p.spawner->PoliceManAIs.size(), 1u);
    r.p.w.seconds(0.2);
    EXPECT_FALSE(body.is_kinematic());
    EXPECT_TRUE(body.use_gravity());
    EXPECT_EQ(body.mass(), 1.0f);
    EXPECT_EQ(r.man->layer(), 13) << "the shipped template's dead layer";
    EXPECT_EQ(r.man->get_component<NavMeshAgent>(), nullptr);
    EXPECT_TRUE(r.p.spawner->PoliceManAIs.empty());
    EXPECT_EQ(r.p.spawner->count, 1);

    // A Ref turns false once its object is destroyed, whereas the raw pointer could not be asked
    // any more.
    const Ref<GameObject> gone(*r.man);
    r.p.w.seconds(2.8);
    EXPECT_TRUE(gone);
    r.p.w.seconds(0.3);
    EXPECT_FALSE(gone) << "removed 6 s after dying";
}

TEST(PoliceManAI, SelectWeaponSwapsTheShownWeaponAndLaunchWeaponByIndexFiresIt) {
    CombatWorld w;
    GameObject& man = w.object("Man");
    PoliceManAI& ai = man.add_component<PoliceManAI>();
    // With its own update off, the AI changes weapons only through the calls made below.
    ai.set_enabled(false);
    std::vector<Launcher*> guns;
    for (int i = 0; i < 2; ++i) {
        GameObject& gun = w.object("Gun" + std::to_string(i), Vec3(0), &man);
        Launcher& l = gun.add_component<Launcher>();
        // No wait between shots, so a shot that fails to come cannot be put down to the firing
        // interval.
        l.FireRate = 0.0f;
        guns.push_back(&l);
        ai.WeaponLists.push_back(gun);
    }
    w.frames(1);
    ai.CurrentWeapon = 0;
    ai.SelectWeapon(1);
    EXPECT_FALSE(guns[0]->game_object().active_self());
    EXPECT_TRUE(guns[1]->game_object().active_self());
    ai.SelectWeapon(2); // no such weapon: nothing changes
    EXPECT_EQ(ai.CurrentWeapon, 1);
    // Index 5 lies outside the two-entry list. The gun shown at index 1 must not fire in its
    // place.
    ai.LaunchWeapon(5);
    EXPECT_EQ(ai.CurrentWeapon, 5) << "the index is taken even when it names no weapon";
    EXPECT_LT(guns[1]->last_shot_time(), 0.0);
}
