// The tank's chase-and-face rule, the hands' knock and the wreck.
#include "tests/support/CombatWorld.h"

#include "enemies/TankController.h"
#include "platform/kits/FollowCamera.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {
struct TankWorld {
    CombatWorld w;
    GameObject* hero = nullptr;
    GameObject* tank = nullptr;
    TankController* controller = nullptr;
    NavMeshAgent* agent = nullptr;

    // The tank stands at the origin facing +z, so hero_at is both the offset and the distance the
    // controller measures.
    explicit TankWorld(Vec3 hero_at, GameObject* parent = nullptr) {
        hero = &w.object("Hero", hero_at);
        tank = &w.object("Tank", Vec3(0.0f), parent);
        agent = &tank->add_component<NavMeshAgent>();
        controller = &tank->add_component<TankController>();
        controller->Target = *hero;
        controller->NavAgent = *agent;
    }
};
} // namespace

// The rule uses the full distance in space. The last two cases share the same ground distance of
// 28.3 m, but a height of 30 m makes it 41.2 m and the tank drives, while 15 m makes it 32.0 m and
// it halts.
TEST(TankController, DrivesFromFortyMetresAndHaltsFacingTheHeroNearer) {
    struct Case {
        Vec3 hero;
        bool drives;
    };
    const Case cases[] = {
        {Vec3(40.0f, 0, 0), true},          // exactly 40 m: keeps driving
        {Vec3(0, 0, 39.9f), false},         // nearer: halts
        {Vec3(-20.0f, 30.0f, 20.0f), true}, // 41.2 m, most of it upwards
        {Vec3(-20.0f, 15.0f, 20.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero.x + c.hero.z);
        TankWorld t(c.hero);
        t.w.frames(2);
        EXPECT_EQ(t.agent->enabled(), c.drives);
        if (!c.drives) {
            const Vec3 f = t.tank->transform().forward();
            EXPECT_NEAR(f.y, 0.0f, 1e-5) << "turns only about the vertical axis";
            // The hero's height is dropped before comparing: a tank that aimed at a hero 15 m up
            // would tip its nose. The narrow limit, under one degree, also means that the turn
            // must be complete within two frames.
            const Vec3 flat = glm::normalize(Vec3(c.hero.x, 0.0f, c.hero.z));
            EXPECT_GT(glm::dot(f, flat), 0.9999f);
        } else {
            EXPECT_EQ(t.tank->transform().forward(), Vec3(0, 0, 1))
                << "a driving tank is turned by its agent only";
        }
    }
}

TEST(TankController, OnlyTheHeroesHandsKnockItAlongItsTopmostParentsForward) {
    Vec3 dv[2];
    Vec3 spin[2];
    // Runs the same collision twice, first untagged and then tagged. Solid contact pushes the tank
    // in both runs, so the difference between them leaves only what the tag adds. The flag serves
    // as the array index.
    for (const bool hand : {false, true}) {
        CombatWorld w;
        // The tank hangs under a column turned to face +x; the tank itself faces +z.
        GameObject& column = w.object("Column");
        column.transform().set_rotation(math::euler(Vec3(0, 90, 0)));
        GameObject& tank = w.object("Tank", Vec3(0.0f), &column);
        // Sets the world rotation, which undoes the column's turn for the tank. The two forwards
        // now differ, so the direction of the knock shows which of them was used.
        tank.transform().set_rotation(math::identity());
        Rigidbody& body = tank.add_component<Rigidbody>();
        body.set_mass(10000.0f);
        body.set_use_gravity(false);
        tank.add_component<BoxCollider>().set_size(Vec3(2.0f));
        TankController& controller = tank.add_component<TankController>();
        // 500 m is far beyond the halting distance, so the controller does not turn the tank to
        // face the hero and disturb the measured spin.
        controller.Target = w.object("Hero", Vec3(0, 0, 500));
        controller.NavAgent = tank.add_component<NavMeshAgent>();
        // A solid hand (its own kinematic body) overlapping the tank's back, pushing along z.
        GameObject& fist = w.object("Fist", Vec3(0, 0, -1.8f));
        if (hand) fist.set_tag("HandCollider");
        fist.add_component<Rigidbody>().set_is_kinematic(true);
        fist.add_component<BoxCollider>().set_size(Vec3(2.0f));
        w.frames(1);
        // Drops the speed gathered in the first frame. The spin is not reset, which is why it is
        // only judged by comparing the two runs.
        body.set_velocity(Vec3(0.0f));
        w.frames(6);
        dv[hand] = body.velocity();
        spin[hand] = body.angular_velocity();
    }
    // 800 000 N for one 0.02 s step on 10 000 kg: 1.6 m/s along the column's forward (+x).
    EXPECT_NEAR(dv[1].x - dv[0].x, 1.6f, 0.1f);
    EXPECT_NEAR(dv[0].x, 0.0f, 0.05f) << "an untagged object only pushes";
    // The torque is the negated tank forward (-z): a spin about -z.
    EXPECT_LT(spin[1].z - spin[0].z, -0.01f);
}

TEST(TankController, TheWreckTakesTheTanksPlaceAndTheCameraAndTheTankGoesSoonAfter) {
    TankWorld t(Vec3(0, 0, 100));
    t.tank->transform().set_position(Vec3(3, 0, 4));
    t.tank->transform().set_rotation(math::euler(Vec3(0, 45, 0)));
    MinimapMarker& marker = t.tank->add_component<MinimapMarker>();
    GameObject& wreck_template = t.w.object("Wreck");
    // Inactive, so the template itself does not stand in the scene as a second wreck.
    wreck_template.set_active(false);
    t.controller->DeadIts = TemplateRef{"Wreck", Ref<GameObject>(wreck_template)};
    GameObject& rig = t.w.object("WreckCam");
    FollowCamera& follow = rig.add_component<FollowCamera>();
    // Switched off beforehand, so that finding it active later proves SpawnDeadIts turned it on.
    rig.set_active(false);
    t.controller->cam = rig;
    t.w.frames(1);

    // Taken before the call, because the delay until the tank disappears runs from there.
    const double at = Time::time();
    Ref<GameObject> wreck = t.controller->SpawnDeadIts();
    ASSERT_TRUE(wreck);
    EXPECT_EQ(wreck->transform().position(), Vec3(3, 0, 4));
    EXPECT_NEAR(wreck->transform().euler_angles().y, 45.0f, 1e-3);
    EXPECT_TRUE(rig.active_self());
    // The camera must follow the wreck and not the tank, which is put away a moment later.
    EXPECT_EQ(follow.target.try_get(), wreck.try_get());
    EXPECT_FLOAT_EQ(follow.distance, 10.0f);
    EXPECT_FLOAT_EQ(follow.height, 5.0f);
    EXPECT_EQ(Log::count("Cameraswitch"), 1u);
    t.w.frames_until([&] { return !t.tank->active_self(); });
    // The tank's state is looked at once per frame, so the 0.4 s delay can be seen up to one frame
    // late.
    EXPECT_NEAR(Time::time() - at, 0.4, CombatWorld::k_frame + 1e-4);
    EXPECT_FALSE(marker.visible);
}
