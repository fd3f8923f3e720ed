// The grabbing hand on the shipped hero: what it grabs and how it holds it, one grab per arming,
// the tank grab, and the throw in the first frame past each throwing moment.
#include "HeroWorld.h"

#include "enemies/TankController.h"
#include "enemies/TankSpawner.h"
#include "flow/GamePlay.h"
#include "hero/HandPickUp.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/kits/SimpleCar.h"
#include "platform/kits/TrafficDriver.h"

namespace {
// Checks the hand by arming its trigger next to a free car and stepping the physics until the hand
// takes it. A grab disables the trigger, parents the car to the hand and moves it to another
// layer; a throw undoes the hold when an animation passes a set moment, which tests reach by
// playing the state at a chosen time. A tank takes a different path: it is hidden and counted, and
// a wreck from its template is held in its place. The wreck's 10 s of life start at the grab, so
// the waits are measured from there.
constexpr int k_car_layer = 11;

// Adds the hand to the hero's world. The turn comes before settle() so that the hero comes to rest
// already facing +x. Both pointers are borrowed from the scene, and hand_collider is the trigger
// whose enabled flag tells whether the hand is armed.
struct HandWorld : HeroWorld {
    HandWorld() {
        hero().transform().set_euler_angles(Vec3(0.0f, 90.0f, 0.0f)); // facing +x: not the world's forward
        settle();
        hand_collider = character().HandCollider.get();
        hand = hand_collider->game_object().get_component<HandPickUp>();
    }
    /// A small free body floating where the hand's trigger is, so that arming the hand grabs it.
    GameObject& car_at_hand(const std::string& tag, Vec3 offset = Vec3(0.0f)) {
        GameObject& car = scene().create_object(tag + " car");
        car.set_tag(tag);
        car.set_layer(k_car_layer);
        // The offset is in world axes, not the hand's. The position is taken when the car is made,
        // so the hero should stay put between this call and the arming.
        car.transform().set_position(hand_collider->transform().position() + offset);
        car.add_component<BoxCollider>().set_size(Vec3(0.4f));
        Rigidbody& body = car.add_component<Rigidbody>();
        body.set_mass(1200.0f);
        // Without gravity the car stays where it was put for however long the test takes to arm
        // the hand.
        body.set_use_gravity(false);
        return car;
    }
    void arm_and_step() {
        character().PickTheCar();
        // Arming only opens the trigger; the grab itself comes from the overlap found while
        // stepping, so frames have to pass before anything is held.
        frames(2, 0.02f);
    }
    // Compares identity, and an empty hand gives a null pointer, so the answer is then false. A
    // tank's wreck does not count as holding the tank.
    bool holds(const GameObject& car) const { return hand->Car.try_get() == &car; }

    BoxCollider* hand_collider = nullptr;
    HandPickUp* hand = nullptr;
};
} // namespace

TEST(HandPickUp, GrabsCarsByTagAndHoldsThemFrozenAtTheRefPose) {
    struct Case {
        const char* tag;
        bool traffic_kit; // a SimpleCar with its TrafficDriver
        bool grabbed;
    };
    for (Case c :
         {Case{"PoliceCar", false, true}, Case{"TrafficCar", false, true}, Case{"TrafficCar", true, true},
          Case{"PoliceMan", false, false}, Case{"Untagged", false, false}}) {
        SCOPED_TRACE(std::string(c.tag) + (c.traffic_kit ? " with the traffic kit" : ""));
        HandWorld w;
        GameObject& car = w.car_at_hand(c.tag);
        TrafficDriver* driver = nullptr;
        if (c.traffic_kit) {
            car.add_component<SimpleCar>();
            driver = &car.add_component<TrafficDriver>();
        }
        w.arm_and_step();
        EXPECT_EQ(w.holds(car), c.grabbed);
        EXPECT_EQ(w.hand_collider->enabled(), !c.grabbed) << "the hand stays armed until it grabs";
        Rigidbody& body = *car.get_component<Rigidbody>();
        if (!c.grabbed) {
            EXPECT_EQ(car.transform().parent(), nullptr);
            // Mass is one of the things a grab rewrites, so the original 1200 shows that a refused
            // car was not touched.
            EXPECT_FLOAT_EQ(body.mass(), 1200.0f);
            continue;
        }
        EXPECT_TRUE(body.is_kinematic());
        EXPECT_FALSE(body.use_gravity());
        EXPECT_FLOAT_EQ(body.mass(), 1.0f);
        EXPECT_EQ(car.transform().parent(), &w.hand->transform());
        const Transform& pose = w.hand->Ref->transform();
        EXPECT_NEAR(glm::distance(car.transform().local_position(), pose.local_position()), 0.0f, 1e-4f);
        // A quaternion and its negative describe the same rotation, so the sign of the dot product
        // is dropped; 1 means equal orientation.
        EXPECT_NEAR(std::abs(glm::dot(car.transform().local_rotation(), pose.local_rotation())), 1.0f, 1e-4f);
        if (driver) {
            EXPECT_FALSE(driver->is_driving()) << "the driver lets go of a held car";
        }
        // Held, it goes where the hand goes.
        w.hero().transform().set_position(Vec3(3.0f, 0.0f, 2.0f));
        // Only the hero is moved, so the car can reach the new place only by following the hand it
        // is parented to.
        w.frames(3, 0.02f);
        EXPECT_TRUE(w.holds(car));
        EXPECT_NEAR(glm::distance(car.transform().position(), w.hand->Ref->transform().position()), 0.0f,
                    1e-3f);
    }
}

TEST(HandPickUp, EachArmingGrabsAtMostOneCar) {
    HandWorld w;
    // Two cars inside the hand when it opens: both enter in the same step, one is taken.
    GameObject& a = w.car_at_hand("PoliceCar", Vec3(0.0f, 0.0f, 0.15f));
    // The boxes are 0.4 wide and shifted by 0.15 either way, so along z they cover -0.05 to 0.35
    // and -0.35 to 0.05 around the hand. Both contain its centre, so neither has the better claim.
    GameObject& b = w.car_at_hand("TrafficCar", Vec3(0.0f, 0.0f, -0.15f));
    w.arm_and_step();
    // On two booleans this means exactly one is true: it fails when both cars were taken and also
    // when neither was.
    ASSERT_NE(w.holds(a), w.holds(b));
    GameObject& free = w.holds(a) ? b : a;
    EXPECT_EQ(free.transform().parent(), nullptr);
    EXPECT_FALSE(free.get_component<Rigidbody>()->is_kinematic());
    // A third car brought to the disarmed hand is ignored too.
    GameObject& c = w.car_at_hand("PoliceCar");
    w.frames(3, 0.02f);
    EXPECT_FALSE(w.holds(c));
    EXPECT_EQ(c.transform().parent(), nullptr);
}

TEST(HandPickUp, ThrowsInTheFirstFramePastEachMomentAlongTheHerosFacing) {
    struct Case {
        const char* state;
        int layer;
        float moment;
    };
    // Each moment is a fraction of the named state's length on the given animator layer. For the
    // first case the state is entered at 0.18, before the moment, and then at 0.215, just past it.
    for (Case c : {Case{"car throw", 2, 0.21f}, Case{"Carpickjump", 2, 0.66f}, Case{"TankThrow", 0, 0.35f}}) {
        SCOPED_TRACE(c.state);
        HandWorld w;
        GameObject& car = w.car_at_hand("PoliceCar");
        w.arm_and_step();
        ASSERT_TRUE(w.holds(car));
        // Cleared by hand so that finding it true later proves the throw set it.
        w.hand->checkjump = false;
        Log::clear_recent();
        // Starts 0.03 ahead of the moment so that the short frame which follows does not carry the
        // animation across it.
        ASSERT_TRUE(w.animator().play(c.state, c.layer, c.moment - 0.03f));
        w.frame(0.01f);
        EXPECT_TRUE(w.holds(car)) << "not before the moment";
        EXPECT_FALSE(Log::contains("Forceeeeeeeee"));
        ASSERT_TRUE(w.animator().play(c.state, c.layer, c.moment + 0.005f));
        w.frame(0.01f);
        EXPECT_FALSE(w.holds(car));
        EXPECT_TRUE(w.hand->checkjump);
        EXPECT_TRUE(Log::contains("Forceeeeeeeee"));
        EXPECT_EQ(car.transform().parent(), nullptr);
        Rigidbody& body = *car.get_component<Rigidbody>();
        EXPECT_FALSE(body.is_kinematic());
        EXPECT_TRUE(body.use_gravity());
        const Vec3 start = car.transform().position();
        w.frames(10, 0.02f);
        // Measured from the point of release. More than 10 m in ten frames of 0.02 s is an average
        // above 50 m/s, far beyond what the hand's own motion could give.
        const Vec3 flight = car.transform().position() - start;
        EXPECT_GT(flight.x, 10.0f) << "pushed along the hero's forward (+x)";
        EXPECT_LT(std::abs(flight.z), 0.2f * flight.x);
        EXPECT_FLOAT_EQ(body.mass(), 2500.0f) << "a thrown car keeps its thrown mass";
    }
}

TEST(HandPickUp, AThrownPoliceCarIsHeldWithMassOneWhenGrabbedAgain) {
    HandWorld w;
    GameObject& car = w.car_at_hand("PoliceCar");
    w.arm_and_step();
    ASSERT_TRUE(w.holds(car));
    // Entering at 0.5 is well past the 0.21 moment, and a single frame is enough to throw: the
    // moment need not be crossed while playing.
    ASSERT_TRUE(w.animator().play("car throw", 2, 0.5f));
    w.frame(0.01f);
    ASSERT_FALSE(w.holds(car));
    // Brought back into the hand and grabbed again.
    Rigidbody& body = *car.get_component<Rigidbody>();
    w.seconds(1.5f); // the throw has played out
    // The throw left the car moving and under gravity. Both are cleared so that it floats at the
    // hand like a new one, but its mass stays at 2500, so the mass of 1 checked below has to come
    // from the second grab.
    body.set_velocity(Vec3(0.0f));
    body.set_use_gravity(false);
    car.transform().set_position(w.hand_collider->transform().position());
    w.arm_and_step();
    ASSERT_TRUE(w.holds(car));
    EXPECT_FLOAT_EQ(body.mass(), 1.0f);
    EXPECT_TRUE(body.is_kinematic());
}

TEST(HandPickUp, AThrowMomentWithNothingHeldDoesNothing) {
    HandWorld w;
    Log::clear_recent();
    // Starts false because a throw would set it; together with the log this shows that the throw's
    // code did not run for an empty hand.
    w.hand->checkjump = false;
    ASSERT_TRUE(w.animator().play("car throw", 2, 0.5f));
    w.frame(0.01f);
    EXPECT_FALSE(Log::contains("Forceeeeeeeee"));
    EXPECT_FALSE(w.hand->checkjump);
}

TEST(HandPickUp, GrabbingATankCountsItOnceSwapsItForItsHeldWreckAndAsksForAReplacement) {
    for (bool marker : {true, false}) {
        SCOPED_TRACE(marker ? "with a map marker" : "without a map marker");
        HandWorld w;
        GameObject& tank = w.car_at_hand("TrafficCar");
        // The tag is an ordinary car's, so the tank is set apart by its name and its
        // TankController, not by a tag of its own.
        tank.set_name("Tank");
        TankController& controller = tank.add_component<TankController>();
        controller.set_enabled(false); // no agent to drive here; the grab only needs its wreck
        GameObject& wreck_template = w.scene().create_object("Wreck");
        // A copy inherits this setting, and the check on the held wreck relies on it being
        // kinematic from the template.
        wreck_template.add_component<Rigidbody>().set_is_kinematic(true);
        wreck_template.set_active(false);
        controller.DeadIts = TemplateRef{"Wreck", Ref<GameObject>(wreck_template)};
        MinimapMarker* map = marker ? &tank.add_component<MinimapMarker>() : nullptr;

        GameObject& gameplay = w.scene().create_object("GamePlay");
        gameplay.set_tag("GamePlay");
        TankSpawner& spawner = gameplay.add_component<TankSpawner>();
        GameObject& point = w.scene().create_object("SpawnPoint");
        point.transform().set_position(Vec3(0.0f, 0.0f, 60.0f));
        // The spawner is given a target, a point and a distance range so that it can take the
        // request; the test then looks only at which tank it was handed.
        spawner.Target = Ref<GameObject>(w.hero());
        spawner.SpawnPoints = {Ref<GameObject>(point)};
        spawner.MinDist = 20.0f;
        spawner.MaxDist = 100.0f;
        spawner.transformpoint = Ref<GameObject>(point);

        // Starts from a value other than zero, so the expected 5 shows that one was added, not
        // that the count was set to 1.
        GamePlay::EnemyCount = 4;
        Log::clear_recent();
        w.arm_and_step();
        EXPECT_FALSE(tank.active_self());
        if (map) {
            EXPECT_FALSE(map->visible);
        }
        // The hand now holds the copy of the wreck, not the tank, which is only hidden and can
        // still be inspected.
        GameObject* held = w.hand->Car.try_get();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->name(), "Wreck(Clone)");
        EXPECT_EQ(held->transform().parent(), &w.hand->transform());
        EXPECT_FALSE(held->get_component<Rigidbody>()->use_gravity());
        EXPECT_TRUE(held->get_component<Rigidbody>()->is_kinematic()) << "kept as the template has it";
        EXPECT_TRUE(Log::contains("EnemyCount: 5"));
        EXPECT_EQ(spawner.Tank.try_get(), &tank) << "the spawner was asked for a replacement";
        EXPECT_FALSE(w.hand_collider->enabled());
        // Held for a while with the hand armed again: still counted once.
        w.character().PickTheCar();
        w.seconds(2.0f);
        EXPECT_EQ(GamePlay::EnemyCount, 5);
        // The wreck goes 10 s after the grab, held or not.
        w.seconds(7.5f);
        EXPECT_NE(w.hand->Car.try_get(), nullptr);
        w.seconds(0.7f);
        EXPECT_EQ(w.hand->Car.try_get(), nullptr);
    }
}

TEST(HandPickUp, PickAndJumpJumpsOnceAsTheMoveStartsAndNotAgainAfterItsThrow) {
    HandWorld w;
    ASSERT_TRUE(w.hand->checkjump) << "armed before the first frame";
    GameObject& car = w.car_at_hand("PoliceCar");
    w.character().pick_jumpthrowcar();
    Log::clear_recent();
    int jumps = 0;
    bool held = false, thrown = false;
    for (int i = 0; i < 200; ++i) { // 4 s: the whole move and its landing
        w.frame(0.02f);
        // Counts frames, not presses: a jump that stayed latched for two frames would already make
        // the total 2 and fail.
        jumps += w.input().jump_latched() ? 1 : 0;
        held = held || w.holds(car);
        // A throw counts only once the car has been held, so the frames before the grab, when the
        // hand is also empty, are not mistaken for one.
        thrown = thrown || (held && !w.holds(car));
    }
    EXPECT_TRUE(held);
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(Log::contains("makejump"));
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(w.hand->checkjump) << "set again by the throw";
}

TEST(HandPickUp, AThrownTankEndsAsAWreckLyingOnTheGround) {
    HandWorld w;
    GameObject& far_ground = w.scene().create_object("Far Ground"); // the throw carries far
    far_ground.set_layer(k_ground_layer);
    far_ground.transform().set_position(Vec3(0.0f, -0.5f, 0.0f));
    far_ground.add_component<BoxCollider>().set_size(Vec3(2000.0f, 1.0f, 2000.0f));
    GameObject& tank = w.car_at_hand("TrafficCar");
    TankController& controller = tank.add_component<TankController>();
    controller.set_enabled(false);
    LoadReport report;
    GameObject* shipped = TemplateLibrary::get("TankWreck", report);
    ASSERT_NE(shipped, nullptr) << report.text();
    controller.DeadIts = TemplateRef{"TankWreck", Ref<GameObject>(*shipped)};
    w.arm_and_step();
    GameObject* held = w.hand->Car.try_get();
    ASSERT_NE(held, nullptr);
    // A reference that can be tested later, unlike the plain pointer, in case the wreck is gone by
    // the end of the flight.
    const Ref<GameObject> wreck(*held);
    ASSERT_TRUE(w.animator().play("TankThrow", 0, 0.4f));
    w.frame(0.01f);
    ASSERT_FALSE(w.hand->Car);
    const Vec3 start = wreck->transform().position();
    w.seconds(8.0f);
    ASSERT_TRUE(wreck) << "still there before its 10 s are up";
    Rigidbody* body = wreck->get_component<Rigidbody>();
    ASSERT_NE(body, nullptr) << "a wreck without a body would hang where it was let go";
    const Vec3 at = wreck->transform().position();
    EXPECT_GT(std::hypot(at.x - start.x, at.z - start.z), 10.0f) << "thrown";
    EXPECT_NEAR(at.y, 0.0f, 2.5f) << "lying on the ground";
    EXPECT_LT(std::abs(body->velocity().y), 0.5f) << "not falling";
    // Some sliding is allowed because only about 8 s of the wreck's 10 have passed, which may not
    // be enough for it to stop completely.
    EXPECT_LT(glm::length(body->velocity()), 3.0f) << "slid almost to a stop";
}

// A car in the hand is big enough to enclose the hero's capsule; a policeman's kinematic capsule
// standing inside it presses it back. Held, it must not push the hero out of itself step after
// step while it follows the hand (the hero once reached 200 m/s so).
TEST(HandPickUp, AHeldCarPressedIntoTheHeroDoesNotFlingIt) {
    constexpr int k_enemies_layer = 12;
    HandWorld w;
    GameObject& car = w.car_at_hand("PoliceCar");
    // Enlarged before the arming, so the grab itself already happens with the hero inside the box.
    car.get_component<BoxCollider>()->set_size(Vec3(4.0f, 3.0f, 4.0f));
    w.arm_and_step();
    ASSERT_TRUE(w.holds(car));
    GameObject& police = w.scene().create_object("Police man");
    police.set_layer(k_enemies_layer);
    // Placed 0.6 m in front of the hero, along its +x facing. Being kinematic, the policeman
    // cannot be pushed away, so any pressure would have to go into the car and the hero.
    police.transform().set_position(w.hero().transform().position() + Vec3(0.6f, 1.0f, 0.0f));
    police.add_component<CapsuleCollider>();
    police.add_component<Rigidbody>().set_is_kinematic(true);
    const Vec3 start = w.hero().transform().position();
    // Peaks are kept over all 150 frames, 3 s in total, because a hero flung away and back would
    // look fine in its final position.
    float top_speed = 0.0f, top_height = 0.0f;
    for (int i = 0; i < 150; ++i) {
        w.frame(0.02f);
        top_speed = std::max(top_speed, glm::length(w.body().velocity()));
        top_height = std::max(top_height, w.hero().transform().position().y - start.y);
    }
    EXPECT_LT(top_speed, 3.0f);
    EXPECT_LT(top_height, 0.5f);
    EXPECT_LT(glm::distance(w.hero().transform().position(), start), 1.0f);
    EXPECT_TRUE(w.holds(car));
}

// However a hold ends, the car and its colliders on the car layer are back on that layer, and
// a collider of the car on a layer of its own keeps it throughout.
TEST(HandPickUp, WhatTheHandHeldIsBackOnItsLayerHoweverTheHoldEnds) {
    constexpr int k_trigger_layer = 12;
    enum class End { Throw, FormChange, FormChangeAndBack, HandGone };
    struct Case {
        const char* name;
        End end;
        bool still_held_layer; // the hold goes on: the held layer again
    };
    // Three of the endings expect the car's own layer. Only changing form and back expects the
    // held layer, because the hold resumes with the hand.
    for (Case c : {Case{"thrown", End::Throw, false}, Case{"the hero changes form", End::FormChange, false},
                   Case{"the hero changes form and back", End::FormChangeAndBack, true},
                   Case{"the hand is destroyed", End::HandGone, false}}) {
        SCOPED_TRACE(c.name);
        HandWorld w;
        GameObject& car = w.car_at_hand("PoliceCar");
        GameObject& bumper = w.scene().create_object("Bumper");
        bumper.set_layer(k_car_layer);
        bumper.transform().set_parent(&car.transform(), false);
        bumper.add_component<BoxCollider>().set_size(Vec3(0.2f));
        GameObject& sensor = w.scene().create_object("Sensor");
        sensor.set_layer(k_trigger_layer);
        sensor.transform().set_parent(&car.transform(), false);
        sensor.add_component<BoxCollider>().set_is_trigger(true);
        w.arm_and_step();
        ASSERT_TRUE(w.holds(car));
        EXPECT_EQ(car.layer(), HandPickUp::k_held_layer);
        EXPECT_EQ(bumper.layer(), HandPickUp::k_held_layer);
        // The sensor started on a layer other than the car's, so the grab must pass it over;
        // otherwise the release would not know which layer to give back.
        EXPECT_EQ(sensor.layer(), k_trigger_layer);
        switch (c.end) {
        case End::Throw:
            ASSERT_TRUE(w.animator().play("car throw", 2, 0.5f));
            w.frame(0.01f);
            EXPECT_FALSE(w.holds(car));
            break;
        case End::FormChange:
            w.hero().set_active(false);
            break;
        case End::FormChangeAndBack:
            w.hero().set_active(false);
            // Checked halfway, since the final state alone could not tell a layer that was
            // restored and set again from one that never changed.
            EXPECT_EQ(car.layer(), k_car_layer);
            w.hero().set_active(true);
            break;
        case End::HandGone:
            // The car is taken off the hand first so that it outlives the hand's object and its
            // layers can still be read.
            car.transform().set_parent(nullptr, true);
            w.scene().destroy(w.hand->game_object());
            w.frame(0.01f);
            break;
        }
        const int expected = c.still_held_layer ? HandPickUp::k_held_layer : k_car_layer;
        EXPECT_EQ(car.layer(), expected);
        EXPECT_EQ(bumper.layer(), expected);
        EXPECT_EQ(sensor.layer(), k_trigger_layer);
    }
}

// The held wreck is a copy from the scene's pool: back after its 10 s, the next tank grab takes
// it again, and it must hold and fly like a new one (not still thrown, heavy, falling or on the
// hand's layer from its last life).
TEST(HandPickUp, AWreckBackFromItsLastThrowIsHeldAndThrownLikeANewOne) {
    HandWorld w;
    GameObject& far_ground = w.scene().create_object("Far Ground");
    far_ground.set_layer(k_ground_layer);
    far_ground.transform().set_position(Vec3(0.0f, -0.5f, 0.0f));
    far_ground.add_component<BoxCollider>().set_size(Vec3(2000.0f, 1.0f, 2000.0f));
    LoadReport report;
    GameObject* shipped = TemplateLibrary::get("TankWreck", report);
    ASSERT_NE(shipped, nullptr) << report.text();
    // Layer and mass are read from the template, so the expectations follow the shipped wreck if
    // its data changes.
    const int wreck_layer = shipped->layer();
    const float wreck_mass = shipped->get_component<Rigidbody>()->mass();
    // Set in the first life and compared in the second. The plain pointer stays usable in between
    // because the wreck is deactivated, not destroyed.
    GameObject* first = nullptr;
    for (int life = 1; life <= 2; ++life) {
        SCOPED_TRACE(life);
        // Every life needs a new tank, as a grabbed one is left inactive.
        GameObject& tank = w.car_at_hand("TrafficCar");
        TankController& controller = tank.add_component<TankController>();
        controller.set_enabled(false);
        controller.DeadIts = TemplateRef{"TankWreck", Ref<GameObject>(*shipped)};
        w.arm_and_step();
        GameObject* held = w.hand->Car.try_get();
        ASSERT_NE(held, nullptr);
        if (!first) first = held;
        EXPECT_EQ(held, first) << "the wreck of the first grab is reused";
        const Rigidbody& body = *held->get_component<Rigidbody>();
        EXPECT_EQ(held->transform().parent(), &w.hand->transform());
        EXPECT_EQ(held->layer(), HandPickUp::k_held_layer);
        EXPECT_FALSE(body.use_gravity());
        // Unlike a car, which is held with mass 1, a wreck keeps its template's mass; in the
        // second life this also shows that the throw's mass was put back.
        EXPECT_FLOAT_EQ(body.mass(), wreck_mass);
        EXPECT_LT(glm::length(body.velocity()), 0.01f);
        ASSERT_TRUE(w.animator().play("TankThrow", 0, 0.4f));
        w.frame(0.01f);
        ASSERT_FALSE(w.hand->Car);
        EXPECT_EQ(held->layer(), wreck_layer) << "its own layer again once thrown";
        const Vec3 start = held->transform().position();
        w.seconds(8.0f);
        const Vec3 at = held->transform().position();
        EXPECT_GT(std::hypot(at.x - start.x, at.z - start.z), 10.0f) << "thrown";
        // Together with the 8 s of flight this comes to about 10.5 s since the grab, past the
        // wreck's 10.
        w.seconds(2.5f);
        EXPECT_FALSE(held->active_self()) << "gone 10 s after the grab";
        // The wreck must leave the pool with no parent left over from its hold, or the next grab
        // would start from a stale place.
        EXPECT_EQ(held->transform().parent(), nullptr);
    }
}
