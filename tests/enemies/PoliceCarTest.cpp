// The police car lets its policeman out only after a full stop within TargetDistance, then parks;
// its light bar flashes all the while.
#include "tests/enemies/PoliceWorld.h"

#include <functional>

TEST(PoliceCar, ReleasesOnlyAfterAFullStopInsideTargetDistance) {
    // The hero stands 20 m up the z axis; TargetDistance is 18 m in the shipped car.
    struct Case {
        const char* what;
        std::vector<float> z; // the car's position along z, one entry per frame (the last repeats)
        bool released;
    };
    const Case cases[] = {
        {"halts inside", {0.0f, 1.0f, 3.0f, 3.0f}, true},
        {"keeps rolling inside", {0.0f, 3.0f, 3.1f, 3.2f, 3.3f, 3.4f, 3.5f, 3.6f}, false},
        {"held up outside", {0.0f, 1.0f, 1.5f, 1.5f}, false},
        {"exactly at 18 m after being inside", {0.0f, 3.0f, 2.0f, 2.0f}, true},
        {"exactly at 18 m from outside", {0.0f, 1.0f, 2.0f, 2.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PoliceWorld p;
        PoliceCar& car = p.car(Vec3(0, 0, c.z[0]));
        GameObject& body = car.game_object();
        for (int frame = 0; frame < 8; ++frame) {
            body.transform().set_position(Vec3(0, 0, c.z[std::min<std::size_t>(frame, c.z.size() - 1)]));
            p.w.frames(1);
            if (car.StopThisNonsense) break;
        }
        EXPECT_EQ(car.StopThisNonsense, c.released);
        EXPECT_EQ(p.spawner->PoliceManAIs.size(), c.released ? 1u : 0u);
        if (!c.released) {
            EXPECT_NE(body.get_component<NavMeshAgent>(), nullptr);
            continue;
        }
        // The policeman appears at the door marker, facing out, and the door opens.
        const Transform& door = *body.transform().find("DoorSpawn");
        PoliceManAI& man = *p.spawner->PoliceManAIs[0];
        EXPECT_EQ(man.game_object().transform().position(), door.position());
        EXPECT_LT(math::angle_between(man.game_object().transform().rotation(), door.rotation()), 0.01f);
        EXPECT_EQ(man.PAIS.try_get(), p.spawner);
        PoliceManKickStart& out = *man.get_component<PoliceManKickStart>();
        EXPECT_EQ(out.Target.try_get(), p.hero);
        EXPECT_EQ(out.OriginCar.try_get(), &car);
        p.w.frames(1);
        EXPECT_TRUE(body.get_component<Animator>()->get_current_state_info(0).is_name("Opening"));
        // A frame later the car is parked: no agent, no chase, off the list, still there.
        EXPECT_EQ(body.get_component<NavMeshAgent>(), nullptr);
        EXPECT_EQ(body.get_component<PoliceCar>(), nullptr);
        EXPECT_TRUE(p.spawner->PoliceCarAIs.empty());
        EXPECT_TRUE(body.active_in_hierarchy());
        p.w.frames(60);
        EXPECT_EQ(p.spawner->PoliceManAIs.size(), 1u) << "one car, one policeman";
    }
}

TEST(PoliceCar, AHeldCarStopsDrivingAndStillLetsItsPolicemanOutWhereItComesToRest) {
    PoliceWorld p;
    PoliceCar& car = p.car(Vec3(0, 0, -40));
    GameObject& body = car.game_object();
    p.w.frames(2);
    NavMeshAgent& agent = *body.get_component<NavMeshAgent>();
    ASSERT_TRUE(agent.enabled());
    // The hero's hand takes it, then lets it fall near the hero.
    GameObject& hand = p.w.object("Hand", Vec3(0, 5, 0));
    body.transform().set_parent(&hand.transform(), false);
    EXPECT_FALSE(agent.enabled());
    p.w.frames(2);
    EXPECT_FALSE(car.StopThisNonsense);
    body.transform().set_parent(nullptr, true);
    body.transform().set_position(Vec3(0, 0, 10));
    EXPECT_FALSE(agent.enabled()) << "a thrown car does not drive off again";
    p.w.frames(2);
    EXPECT_TRUE(car.StopThisNonsense);
}

TEST(PoliceCar, TheLightBarFlashesRedAndBlueInTurn) {
    PoliceWorld p;
    PoliceCar& car = p.car(Vec3(0, 0, -20));
    GameObject* red = nullptr;
    GameObject* blue = nullptr;
    const std::function<void(const Transform&)> find = [&](const Transform& t) {
        if (t.game_object().name() == "LightRed") red = &t.game_object();
        if (t.game_object().name() == "LightBlue") blue = &t.game_object();
        for (const Transform* child : t.children()) find(*child);
    };
    find(car.transform());
    ASSERT_TRUE(red && blue);
    // Over a second and a half, sampled every tenth: always exactly one lamp up, and each lamp
    // goes up and down again more than once.
    int red_ups = 0, blue_ups = 0;
    bool red_was_up = false, blue_was_up = false;
    for (int i = 0; i < 15; ++i) {
        p.w.seconds(0.1);
        const bool red_up = red->transform().local_position().y > 0.0f;
        const bool blue_up = blue->transform().local_position().y > 0.0f;
        EXPECT_NE(red_up, blue_up) << "at " << (i + 1) * 0.1 << " s";
        red_ups += red_up && !red_was_up;
        blue_ups += blue_up && !blue_was_up;
        red_was_up = red_up;
        blue_was_up = blue_up;
    }
    EXPECT_GE(red_ups, 2);
    EXPECT_GE(blue_ups, 2);
}
