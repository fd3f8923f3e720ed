// The robot spawner: its timer in the normal and single modes, where robots appear, and the
// retargeting when the hero changes form.
#include "tests/support/CombatWorld.h"

#include "enemies/HumanoidAI.h"
#include "enemies/RobotAI.h"
#include "enemies/TransformableAISpawner.h"

#include <cmath>

namespace {
/// A spawner round a hero at the origin, with a robot template (a RobotAI root with an inactive
/// HumanoidAI model under it) and spawn points at the given x distances.
struct SpawnerWorld {
    CombatWorld w;
    TransformableAISpawner* spawner = nullptr;
    GameObject* hero = nullptr;
    GameObject* original = nullptr;

    SpawnerWorld(const std::vector<float>& point_x, bool single, float delay = 1.0f) {
        hero = &w.object("Hero");
        // Kept in the template store, which never runs: as a template file's robot would be.
        Scene& store = TemplateLibrary::store();
        original = &store.create_object("RobotCar");
        RobotAI& ai = original->add_component<RobotAI>();
        ai.TargetDistance = 0.0f; // stays a car: these tests watch the spawner only
        GameObject& model = store.create_object("Humanoid", &original->transform());
        model.set_active(false);
        model.add_component<HumanoidAI>().RoboParent = ai.self();
        spawner = &w.object("Spawner").add_component<TransformableAISpawner>();
        spawner->Target = *hero;
        spawner->RobotAITemplate = TemplateRef{"RobotCar", Ref<GameObject>(*original)};
        spawner->MinDist = 10.0f;
        spawner->MaxDist = 50.0f;
        spawner->SpawnDelay = delay;
        spawner->SpawnSingle = single;
        for (std::size_t i = 0; i < point_x.size(); ++i) {
            GameObject& p = w.object("Point" + std::to_string(i), Vec3(point_x[i], 0, 0));
            p.transform().set_rotation(math::euler(Vec3(0, 45, 0))); // a clone ignores it
            spawner->SpawnPoints.push_back(p);
        }
    }
    std::vector<GameObject*> robots() const {
        std::vector<GameObject*> out;
        for (const auto& g : w.scene().objects())
            if (g->name() == "RobotCar(Clone)" && !g->is_destroying()) out.push_back(g.get());
        return out;
    }
};
} // namespace

TEST(TransformableAISpawner, ARobotAppearsAtTheFirstPointStrictlyInsideTheRingChasingTheTarget) {
    struct Case {
        std::vector<float> points;
        float expected_x; // NaN: nothing qualifies
    };
    const float none = std::nanf("");
    const Case cases[] = {
        {{10.0f}, none},                      // exactly MinDist
        {{50.0f}, none},                      // exactly MaxDist
        {{5.0f, 50.0f, 30.0f, 20.0f}, 30.0f}, // list order decides among several
        {{}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.empty() ? -1.0f : c.points.back());
        SpawnerWorld s(c.points, false);
        s.spawner->SpawnAI();
        s.w.frames(1);
        const std::vector<GameObject*> robots = s.robots();
        if (std::isnan(c.expected_x)) {
            EXPECT_TRUE(robots.empty());
            EXPECT_FALSE(s.spawner->LastSpawnedAI);
            continue;
        }
        ASSERT_EQ(robots.size(), 1u);
        GameObject& robot = *robots[0];
        EXPECT_EQ(s.spawner->LastSpawnedAI.try_get(), &robot);
        EXPECT_NEAR(robot.transform().position().x, c.expected_x, 1e-4);
        EXPECT_LT(math::angle_between(robot.transform().rotation(), math::identity()), 0.01f);
        EXPECT_EQ(robot.get_component<RobotAI>()->Target.try_get(), s.hero);
    }
}

TEST(TransformableAISpawner, TheNormalModeSpawnsEveryDelayWithoutACapTheSingleModeOneAtATime) {
    // Robots present after each second of play, with a 1 s delay.
    struct Case {
        const char* what;
        bool single;
        std::vector<std::size_t> after_each_second;
    };
    const Case cases[] = {
        {"normal", false, {0, 1, 2, 3, 4, 5}},
        {"single", true, {0, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpawnerWorld s({30.0f}, c.single);
        for (std::size_t i = 0; i < c.after_each_second.size(); ++i) {
            SCOPED_TRACE(i);
            s.w.seconds(i == 0 ? 0.9 : 1.0);
            EXPECT_EQ(s.robots().size(), c.after_each_second[i]);
        }
    }
}

TEST(TransformableAISpawner, SingleModeReArmsOnceTheLastRobotIsGoneAndWaitsAFullDelay) {
    struct Case {
        const char* what;
        bool destroy; // else only deactivated
    };
    for (const Case c : {Case{"destroyed", true}, Case{"deactivated", false}}) {
        SCOPED_TRACE(c.what);
        SpawnerWorld s({30.0f}, true, 2.0f);
        s.w.frames_until([&] { return !s.robots().empty(); });
        GameObject& first = *s.robots()[0];
        s.w.seconds(5.0);
        ASSERT_EQ(s.robots().size(), 1u) << "no second robot while the first is in play";
        if (c.destroy) {
            s.spawner->destroy(first);
        } else {
            first.set_active(false);
        }
        s.w.frames(2);
        EXPECT_TRUE(s.spawner->CanCount) << "re-armed";
        const double armed_at = Time::time();
        s.w.frames_until(
            [&] { return s.spawner->LastSpawnedAI.try_get() != &first && s.spawner->LastSpawnedAI; });
        EXPECT_NEAR(Time::time() - armed_at, 2.0, 3 * CombatWorld::k_frame) << "the timer starts from 0";
    }
}

TEST(TransformableAISpawner, SingleModeWithNoPointReArmsAndTriesAgain) {
    SpawnerWorld s({5.0f}, true); // too near: never qualifies until the hero moves
    s.w.seconds(1.5);
    EXPECT_TRUE(s.robots().empty());
    s.hero->transform().set_position(Vec3(-20, 0, 0)); // now 25 m from the point
    s.w.seconds(1.5);
    EXPECT_EQ(s.robots().size(), 1u);
}

TEST(TransformableAISpawner, SwitchTargetRetargetsTheRobotInPlayOnlyInSingleMode) {
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single ? "single" : "normal");
        SpawnerWorld s({30.0f}, single);
        s.spawner->SpawnAI();
        s.w.frames(1);
        GameObject& robot = *s.robots().at(0);
        HumanoidAI& fighter = *robot.get_component_in_children<HumanoidAI>(true);
        fighter.game_object().set_active(true); // already fighting
        ASSERT_EQ(fighter.Target.try_get(), s.hero);

        GameObject& dragon = s.w.object("Dragon", Vec3(0, 10, 0));
        EXPECT_TRUE(s.spawner->game_object().send_message("SwitchTarget", Ref<GameObject>(dragon)));
        EXPECT_EQ(s.spawner->Target.try_get(), &dragon) << "later robots chase the new form";
        GameObject* const expected = single ? &dragon : s.hero;
        EXPECT_EQ(robot.get_component<RobotAI>()->Target.try_get(), expected);
        EXPECT_EQ(fighter.Target.try_get(), expected);

        s.spawner->SpawnAI();
        s.w.frames(1);
        EXPECT_EQ(s.spawner->LastSpawnedAI->get_component<RobotAI>()->Target.try_get(), &dragon);
    }
}
