// Robots: the change to the robot form (once, for good), the fighting form's fire, aim and grip,
// and the death in either form.
#include "tests/support/CombatWorld.h"

#include "enemies/HumanoidAI.h"
#include "enemies/RobotAI.h"
#include "enemies/TransformableAI.h"
#include "hero/MyThirdPersonCharacter.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/kits/Launcher.h"
#include "platform/physics/Rigidbody.h"

#include <nlohmann/json.hpp>

namespace {
using TS = RobotAI::TransformStates;

// A definition that does not parse is reported with the parser's error and yields a null
// controller; the test itself runs on.
std::shared_ptr<AnimatorController> controller(const nlohmann::json& j) {
    std::string error;
    auto c = AnimatorController::from_json(j, "robot test", error);
    EXPECT_TRUE(c) << error;
    return c;
}

/// The car model: "to robot" starts a one-second unfolding whose end calls TransformationComplete.
std::shared_ptr<AnimatorController> car_controller() {
    // "Unfold" has no way out, so the model cannot fold back into "Drive". The event's method name
    // must match the one on TransformableAI, which sits on the same object as this animator;
    // otherwise the robot form would never appear.
    return controller(nlohmann::json::parse(R"({
      "parameters": [{"name": "to robot", "type": "bool"}],
      "clips": {"Unfold": {"length": 1.0, "events": [{"time": 1.0, "method": "TransformationComplete"}]}},
      "layers": [{"name": "Base Layer", "default_state": "Drive", "states": [
        {"name": "Drive", "transitions": [{"to": "Unfold", "conditions": [{"parameter": "to robot"}]}]},
        {"name": "Unfold", "clip": "Unfold"}]}]})"));
}

/// The robot model: layer 1 raises the rifle for 0.5 s, then holds it in "rifle idle"; "dead"
/// drops it.
std::shared_ptr<AnimatorController> robot_controller() {
    // No transition uses "speed" or "yaw"; they are declared for the AI to write. The rifle layer
    // leaves "raise" at exit time 1.0, the end of its 0.5 s clip, so tests that expect fire must
    // wait longer than that. From any state "dead" leads to "down".
    return controller(nlohmann::json::parse(R"({
      "parameters": [{"name": "speed", "type": "float"}, {"name": "yaw", "type": "float"},
                     {"name": "dead", "type": "bool"}],
      "clips": {"Idle": {"length": 1.0, "loop": true}, "Raise": {"length": 0.5}, "Hold": {"length": 2.0, "loop": true}},
      "layers": [
        {"name": "Base Layer", "states": [{"name": "Move", "clip": "Idle"}]},
        {"name": "Rifle", "weight": 1, "states": [
          {"name": "raise", "clip": "Raise", "transitions": [{"to": "rifle idle", "exit_time": 1.0}]},
          {"name": "rifle idle", "clip": "Hold"},
          {"name": "down", "clip": "Idle"}],
         "any_state_transitions": [{"to": "down", "conditions": [{"parameter": "dead"}]}]}]})"));
}

/// A hero (its motor switched off, so only its `dead` flag matters), a robot built as the scenes
/// build it, a car-death effect and a projectile for its two guns.
struct RobotWorld {
    CombatWorld w;
    GameObject* hero = nullptr;
    MyThirdPersonCharacter* motor = nullptr;
    GameObject* robot = nullptr;
    RobotAI* ai = nullptr;
    DamageManager* damage = nullptr;
    Rigidbody* body = nullptr;
    GameObject* car = nullptr;
    GameObject* humanoid = nullptr;
    HumanoidAI* fighter = nullptr;
    Animator* car_anim = nullptr;
    Animator* robot_anim = nullptr;
    GameObject* effect = nullptr;
    // Guns and grips share their index with the fighter's weapon, gun and left-hand lists, so
    // CurrentWeapon picks the matching entry from each.
    std::vector<GameObject*> guns;
    std::vector<GameObject*> grips;

    // Everything is wired up before the single frame at the end, so the first update already sees
    // complete references. The robot stands at the origin, which makes the hero's z his distance
    // when x and y are zero.
    explicit RobotWorld(Vec3 hero_at, bool with_effect = true) {
        hero = &w.object("Hero", hero_at);
        motor = &hero->add_component<MyThirdPersonCharacter>();
        motor->set_enabled(false);
        effect = &w.object("CarBlast");
        // The effect and the shot serve as templates: they stay inactive themselves, and only
        // clones of them come into play.
        effect->set_active(false);
        GameObject& shot = w.object("Shot");
        shot.set_active(false);

        robot = &w.object("Robot", Vec3(0, 0, 0));
        body = &robot->add_component<Rigidbody>();
        // Kinematic, without gravity and at mass 900: each differs from what the death test
        // expects of the fallen body, so a step left out there would show.
        body->set_is_kinematic(true);
        body->set_use_gravity(false);
        body->set_mass(900.0f);
        damage = &robot->add_component<DamageManager>();
        damage->HP = 100;
        NavMeshAgent& agent = robot->add_component<NavMeshAgent>();
        ai = &robot->add_component<RobotAI>();
        ai->navAgent = agent.self();
        ai->Target = *hero;
        ai->TargetDistance = 20.0f;
        // Used as a layer number, not as a set of bits: the death test expects the body on layer
        // 13, not on layers 0, 2 and 3.
        ai->none = LayerMask(13);
        if (with_effect) ai->CarDeadEffect = TemplateRef{"CarBlast", Ref<GameObject>(*effect)};

        car = &w.object("Car", Vec3(0), robot);
        car_anim = &car->add_component<Animator>();
        car_anim->set_controller(car_controller());
        car->add_component<TransformableAI>().RoboParent = ai->self();

        humanoid = &w.object("Humanoid", Vec3(0), robot);
        // Hidden until the unfolding ends. The fighter gets no Target here, because it takes the
        // robot's when it appears.
        humanoid->set_active(false);
        robot_anim = &humanoid->add_component<Animator>();
        robot_anim->set_controller(robot_controller());
        fighter = &humanoid->add_component<HumanoidAI>();
        fighter->RoboParent = ai->self();
        fighter->TargetOffset = Vec3(0, 2, 0);
        for (int i = 0; i < 2; ++i) {
            GameObject& gun =
                w.object("Gun" + std::to_string(i), Vec3(i == 0 ? -1.0f : 1.0f, 2, 0.5f), humanoid);
            // A resting roll of 10 degrees rather than none, so that the aim test can tell a kept
            // roll from a lost one, and a return to rest from a plain reset to zero.
            gun.transform().set_local_rotation(math::euler(Vec3(0, 0, 10)));
            // Both guns start hidden; it is up to the fighter to show the one in use.
            gun.set_active(false);
            Launcher& launcher = gun.add_component<Launcher>();
            launcher.FireRate = 0.25f;
            launcher.Projectile = TemplateRef{"Shot", Ref<GameObject>(shot)};
            launcher.Owner = *robot;
            GameObject& grip = w.object("Grip", Vec3(0, 0, 0.8f), &gun);
            fighter->WeaponLists.push_back(gun);
            fighter->GunsLists.push_back(gun);
            fighter->LeftIks.push_back(grip);
            guns.push_back(&gun);
            grips.push_back(&grip);
        }
        ai->TransformableBot = *car;
        ai->TransformableBotAnim = car_anim->self();
        ai->HumanoidAI = *humanoid;
        ai->HumanoidAIAnim = robot_anim->self();
        w.frames(1);
    }

    /// Brings the hero within reach and lets the unfolding play out.
    void transform_now() {
        // At 10 m the hero is inside the TargetDistance of 20. The 200 frames leave room for the
        // one-second clip, whose closing event shows the humanoid. A failed assertion here returns
        // from this helper only, not from the test that called it.
        hero->transform().set_position(Vec3(0, 0, 10));
        w.frames_until([&] { return humanoid->active_self(); }, 200);
        ASSERT_TRUE(humanoid->active_self());
    }
    // Looked up on each call, since which of the two guns is in use is the fighter's choice.
    Launcher& current_gun() const {
        return *guns[static_cast<std::size_t>(fighter->CurrentWeapon)]->get_component<Launcher>();
    }
    // Clones carry the template's name plus "(Clone)", so the template itself is not counted.
    // Those already marked for destruction are skipped although they may still be in the scene's
    // list.
    int clones(const std::string& name) const {
        int n = 0;
        for (const auto& g : w.scene().objects())
            n += g->name() == name + "(Clone)" && !g->is_destroying() ? 1 : 0;
        return n;
    }
};
} // namespace

// The limit is strict: 12 is below 20 and triggers on the first frame, while exactly 20 does not.
// From there each case goes through the same unfolding and the same flight of the hero.
TEST(RobotAI, TransformsOnceWithinTargetDistanceAndNeverBack) {
    struct Case {
        const char* what;
        float hero_z; // where the hero stands at the robot's first frame
        bool at_once; // "to robot" written on that first frame
    };
    const Case cases[] = {
        {"spawned inside TargetDistance", 12.0f, true},
        {"exactly at TargetDistance", 20.0f, false},
        {"far away", 60.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RobotWorld r(Vec3(0, 0, c.hero_z));
        // The state changes as soon as the hero is in reach, while the car model is still shown.
        // The robot model follows only when the clip has ended.
        EXPECT_EQ(r.ai->TransformState == TS::robot, c.at_once);
        EXPECT_EQ(r.car_anim->get_bool("to robot"), c.at_once);
        EXPECT_NEAR(r.ai->distance, c.hero_z, 1e-4);

        r.transform_now();
        EXPECT_FALSE(r.car->active_self()) << "the car model is put away";
        EXPECT_TRUE(r.fighter->is_active_and_enabled());
        EXPECT_EQ(r.fighter->Target.try_get(), r.hero) << "takes the robot's target when it appears";

        r.hero->transform().set_position(Vec3(0, 0, 200)); // the hero runs off
        // At 200 m, ten times the TargetDistance, 30 frames give a robot that checked the distance
        // again ample chance to turn back.
        r.w.frames(30);
        EXPECT_EQ(r.ai->TransformState, TS::robot);
        EXPECT_EQ(r.ai->LastTransformState, TS::robot);
        EXPECT_FALSE(r.car->active_self());
        EXPECT_TRUE(r.humanoid->active_self());
    }
}

// At 60 m the state is still the car's, so the call must be ignored; acting on it would swap the
// models without a transformation.
TEST(RobotAI, TheEndOfTheUnfoldingCountsOnlyForARobot) {
    RobotWorld r(Vec3(0, 0, 60));
    r.car->get_component<TransformableAI>()->TransformationComplete(); // a stray call in car form
    EXPECT_TRUE(r.car->active_self());
    EXPECT_FALSE(r.humanoid->active_self());
}

TEST(RobotAI, TheRobotTurnsToFaceItsTargetAndReportsTheTurn) {
    RobotWorld r(Vec3(0, 0, 10));
    r.transform_now();
    r.hero->transform().set_position(Vec3(10, 0, 0)); // off to the right: heading 90
    r.w.frames(1);
    // The robot starts out facing along z, heading 0, and has 90 degrees to go. The bounds rule
    // out both a robot that stands still and one that snaps round in a single frame.
    const float first = r.robot->transform().euler_angles().y;
    EXPECT_GT(first, 0.5f) << "turns part of the way in one frame";
    EXPECT_LT(first, 45.0f);
    EXPECT_NEAR(r.robot_anim->get_float("yaw"), r.ai->m_Yaw, 1e-5);
    EXPECT_GT(r.ai->m_Yaw, 0.0f) << "a turn to the right is positive";
    r.w.frames(120);
    EXPECT_NEAR(r.robot->transform().euler_angles().y, 90.0f, 0.5f);
    // The yaw reports the turn still under way, so it must die down once the robot faces its
    // target.
    EXPECT_NEAR(r.ai->m_Yaw, 0.0f, 0.05f);
}

TEST(HumanoidAI, FiresOnlyAtALivingHeroOnceTheRifleIsRaised) {
    enum class Hero { Alive, Dead, NoMotor, Inactive };
    struct Case {
        const char* what;
        Hero hero;
        bool fires;
    };
    const Case cases[] = {
        {"living hero", Hero::Alive, true},
        {"dead hero", Hero::Dead, false},
        {"a form with neither the motor nor the dragon", Hero::NoMotor, false},
        {"target switched off", Hero::Inactive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RobotWorld r(Vec3(0, 0, 10));
        r.transform_now();
        ASSERT_TRUE(r.guns[static_cast<std::size_t>(r.fighter->CurrentWeapon)]->active_self())
            << "the weapon in use is shown";
        // Adding the two flags gives 1 only if exactly one gun is shown; which one is left open.
        EXPECT_EQ(r.guns[0]->active_self() + r.guns[1]->active_self(), 1) << "one of the two guns";
        // Ten frames end well within the 0.5 s raise. The hero's condition is changed below before
        // any shot was possible, so in the cases that must not fire the shot time stays negative
        // throughout.
        r.w.frames(10); // still raising the rifle
        EXPECT_FALSE(r.fighter->shoot);
        EXPECT_LT(r.current_gun().last_shot_time(), 0.0);
        switch (c.hero) {
        case Hero::Alive:
            break;
        case Hero::Dead:
            r.motor->dead = true;
            break;
        case Hero::NoMotor:
            // Takes away the motor but leaves the object as the target: it can still be followed,
            // but no longer counts as a living hero.
            r.ai->destroy(*r.motor);
            break;
        case Hero::Inactive:
            r.hero->set_active(false);
            break;
        }
        r.w.seconds(1.5);
        EXPECT_EQ(r.fighter->shoot, c.fires);
        EXPECT_EQ(r.current_gun().last_shot_time() >= 0.0, c.fires);
        // Moved in every case, even when dead or switched off, because following must not depend
        // on being allowed to fire.
        r.hero->transform().set_position(Vec3(4, 0, 14));
        r.w.frames(1);
        EXPECT_EQ(r.robot->get_component<NavMeshAgent>()->destination(), Vec3(4, 0, 14)) << "keeps following";
        if (c.fires) {
            // Through the launcher's own interval: 0.25 s between shots.
            const double first = r.current_gun().last_shot_time();
            // Half a second spans two intervals of 0.25 s, so at least one more shot must have
            // been fired.
            r.w.seconds(0.5);
            EXPECT_GT(r.current_gun().last_shot_time(), first);
        }
    }
}

TEST(HumanoidAI, WhileFiringTheGunAimsAtTheTargetAndTheLeftHandGripsIt) {
    RobotWorld r(Vec3(0, 0, 10));
    r.transform_now();
    // Twice the 0.5 s the rifle needs to come up.
    r.w.seconds(1.0);
    ASSERT_TRUE(r.fighter->shoot);
    GameObject& gun = *r.guns[static_cast<std::size_t>(r.fighter->CurrentWeapon)];
    const Vec3 aim = r.hero->transform().position() + Vec3(0, 2, 0); // with the aim offset
    // Measured from the gun, not from the robot: the guns sit 1 m to either side of the middle, so
    // their lines to the target differ. Above 0.9999 the error is less than one degree.
    const Vec3 to_aim = glm::normalize(aim - gun.transform().position());
    EXPECT_GT(glm::dot(gun.transform().forward(), to_aim), 0.9999f);
    EXPECT_NEAR(gun.transform().euler_angles().z, 10.0f, 0.01f) << "the gun keeps its roll";
    const GameObject& grip = *r.grips[static_cast<std::size_t>(r.fighter->CurrentWeapon)];
    EXPECT_FLOAT_EQ(r.robot_anim->get_ik_position_weight(AvatarIKGoal::LeftHand), 1.0f);
    // The grip is a child of the gun and moves as the gun is aimed. A hand placed from the pose
    // before the aiming would miss this 1 mm tolerance.
    EXPECT_LT(
        glm::distance(r.robot_anim->get_ik_position(AvatarIKGoal::LeftHand), grip.transform().position()),
        1e-3f);

    r.motor->dead = true; // the hero falls: the gun goes back to rest, the hand lets go
    r.w.frames(2);
    EXPECT_FALSE(r.fighter->shoot);
    // Compared with the local rotation the gun was built with, so the robot's own heading plays no
    // part.
    EXPECT_LT(math::angle_between(gun.transform().local_rotation(), math::euler(Vec3(0, 0, 10))), 0.01f);
    EXPECT_FLOAT_EQ(r.robot_anim->get_ik_position_weight(AvatarIKGoal::LeftHand), 0.0f);
}

TEST(RobotAI, DiesAsACarOrAsARobot) {
    // Unfolding is a case of its own: the state already says robot while the car model is still
    // the one shown, and the death must follow the robot's path, without the car's effect.
    enum class Form { Car, Unfolding, Robot };
    struct Case {
        const char* what;
        Form form;
        bool effect;
    };
    const Case cases[] = {
        {"car with its effect", Form::Car, true},
        {"car without an effect", Form::Car, false},
        {"killed while unfolding", Form::Unfolding, true},
        {"robot", Form::Robot, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 60 m keeps the robot a car, 10 m starts the change on the first frame.
        RobotWorld r(Vec3(0, 0, c.form == Form::Car ? 60.0f : 10.0f), c.effect);
        if (c.form == Form::Robot) {
            r.transform_now();
            r.w.seconds(1.0);
            ASSERT_TRUE(r.fighter->shoot);
        } else if (c.form == Form::Unfolding) {
            // Five frames are far too few for the one-second clip, so the blow falls in the middle
            // of the unfolding.
            r.w.frames(5);
            ASSERT_FALSE(r.humanoid->active_self());
        }
        // Taken while the robot exists; it can still be asked after the removal, when the raw
        // pointer may no longer be used.
        const Ref<GameObject> robot(*r.robot);
        const int count_before = GamePlay::EnemyCount;
        r.damage->ApplyDamage(50);
        // Two blows of 50 use up the 100 hit points. The third, after the death, must change
        // neither the count nor the zero.
        r.damage->ApplyDamage(50);
        EXPECT_TRUE(r.ai->dead);
        r.damage->ApplyDamage(50); // a blow on the falling robot
        EXPECT_EQ(GamePlay::EnemyCount, count_before + 1) << "one death, counted once";
        EXPECT_EQ(r.damage->hp, 0);

        if (c.form == Form::Car && c.effect) {
            EXPECT_EQ(r.clones("CarBlast"), 1);
            EXPECT_FALSE(r.robot->active_self()) << "the damage model puts the car away";
            // The removal has to run its course although the robot is inactive by now: present at
            // 9.9 s, gone at 10.1 s.
            r.w.seconds(9.9);
            EXPECT_TRUE(robot) << "removed 10 s after the death";
            r.w.seconds(0.2);
            EXPECT_FALSE(robot);
        } else if (c.form == Form::Car) {
            r.w.frames(1);
            EXPECT_FALSE(robot) << "taken away without an effect";
            EXPECT_EQ(r.clones("CarBlast"), 0);
            EXPECT_EQ(Log::count("warning: RobotAI: 'Robot' died in car form without a CarDeadEffect; "
                                 "removed without an effect"),
                      1u);
        } else {
            EXPECT_EQ(r.clones("CarBlast"), 0) << "a robot has no car-death effect";
            EXPECT_FALSE(r.fighter->shoot);
            r.w.frames(1);
            // Expected after a death during the unfolding too, although the robot model was still
            // hidden when the blow fell.
            EXPECT_TRUE(r.robot_anim->get_bool("dead"));
            if (c.form == Form::Robot) {
                const double fired = r.current_gun().last_shot_time();
                r.w.seconds(1.0);
                EXPECT_EQ(r.current_gun().last_shot_time(), fired) << "a dying robot holds its fire";
            } else {
                // Spends the same second as the other branch, so that both cases reach the checks
                // below at the same time after the death.
                r.w.seconds(1.0);
            }
            // Ten seconds after the death it falls loose on the dead layer...
            r.w.seconds(8.9);
            // Counted from the death, leaving aside the single frame above: 1.0 + 8.9 = 9.9 s
            // still carried, 10.1 s fallen loose, 12.9 s still present, 13.2 s gone.
            EXPECT_TRUE(r.body->is_kinematic());
            r.w.seconds(0.2);
            EXPECT_EQ(r.robot->layer(), 13);
            EXPECT_FALSE(r.body->is_kinematic());
            EXPECT_TRUE(r.body->use_gravity());
            EXPECT_FLOAT_EQ(r.body->mass(), 1.0f);
            EXPECT_EQ(r.robot->get_component<NavMeshAgent>(), nullptr);
            // ...and is gone three seconds later.
            r.w.seconds(2.8);
            EXPECT_TRUE(robot);
            r.w.seconds(0.3);
            EXPECT_FALSE(robot);
        }
    }
}
