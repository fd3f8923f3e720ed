// The police dispatcher's timer in its two modes, its spawn rule and the retargeting when the
// hero changes form.
#include "tests/support/CombatWorld.h"

#include "enemies/PoliceAISpawner.h"
#include "enemies/PoliceCar.h"
#include "enemies/PoliceManAI.h"
#include "platform/core/TemplateLibrary.h"

namespace {
struct DispatchWorld {
    CombatWorld w;
    GameObject* hero = nullptr;
    PoliceAISpawner* spawner = nullptr;
    std::vector<double> spawn_times; // game time of every car that appeared

    DispatchWorld(bool single, int count, float delay = 1.0f, float point_distance = 30.0f) {
        // A car that chases but never gets near enough to let anyone out.
        GameObject& car = TemplateLibrary::store().create_object("TestPoliceCar");
        car.add_component<PoliceCar>().TargetDistance = 1.0f;
        hero = &w.object("Hero");
        GameObject& level = w.object("Dispatch");
        spawner = &level.add_component<PoliceAISpawner>();
        spawner->Target = *hero;
        spawner->RobotAITemplates = {TemplateRef{"TestPoliceCar", Ref<GameObject>(car)}};
        spawner->SpawnPoints = {w.object("Near", Vec3(5, 0, 0)), w.object("Road", Vec3(0, 0, point_distance)),
                                w.object("Other", Vec3(-40, 0, 0))};
        spawner->MinDist = 20.0f;
        spawner->MaxDist = 60.0f;
        spawner->SpawnSingle = single;
        spawner->SpawnCount = count;
        spawner->SpawnDelay = delay;
    }
    /// Runs `seconds` of frames, calling `after_spawn` with each new car.
    template <class F> void run(double seconds, F after_spawn) {
        const double until = Time::time() + seconds;
        GameObject* last = spawner->LastSpawnedAI.try_get();
        while (Time::time() < until) {
            w.frames(1);
            GameObject* now = spawner->LastSpawnedAI.try_get();
            if (now && now != last) {
                spawn_times.push_back(Time::time());
                after_spawn(*now);
            }
            last = now;
        }
    }
    void run(double seconds) {
        run(seconds, [](GameObject&) {});
    }
};
} // namespace

TEST(PoliceAISpawner, SpawnsOnlyWhileBelowTheCountInEitherMode) {
    struct Case {
        const char* what;
        bool single;
        int count;
        bool put_away; // each car is deactivated as soon as it appears
        std::size_t cars;
    };
    const Case cases[] = {
        {"normal, count 0", false, 0, false, 0},
        {"single, count 0", true, 0, true, 0},
        {"normal, count 3", false, 3, false, 3},
        {"normal, count 3, cars gone at once", false, 3, true, 3},
        {"single, the first car stays", true, 3, false, 1},
        {"single, every car gone at once", true, 1, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DispatchWorld d(c.single, c.count);
        d.run(10.0, [&](GameObject& car) {
            if (c.put_away) car.set_active(false);
        });
        EXPECT_EQ(d.spawn_times.size(), c.cars);
        // Each spawn comes once the timer has passed the 1 s delay: a frame over it after the
        // previous one (single mode re-arms a frame after the car went, from 0).
        for (std::size_t i = 1; i < d.spawn_times.size(); ++i) {
            const double gap = d.spawn_times[i] - d.spawn_times[i - 1];
            EXPECT_GT(gap, 1.0);
            EXPECT_LT(gap, 1.0 + 3.5 * CombatWorld::k_frame);
        }
        if (!c.single) {
            EXPECT_EQ(d.spawner->count, static_cast<int>(c.cars));
        }
        if (c.single) {
            EXPECT_EQ(d.spawner->count, 0) << "single mode never raises the count";
        }
    }
}

TEST(PoliceAISpawner, TheNormalModeStaysEndedWhenPolicemenAreRemoved) {
    DispatchWorld d(false, 2);
    d.run(3.0);
    ASSERT_EQ(d.spawn_times.size(), 2u);
    EXPECT_FALSE(d.spawner->CanCount);
    // Two policemen removed lower the count below the cap, but nothing arms the timer again.
    d.spawner->count -= 2;
    d.run(10.0);
    EXPECT_EQ(d.spawn_times.size(), 2u);
}

TEST(PoliceAISpawner, CarsAppearAtTheFirstPointInsideTheRingUnturned) {
    DispatchWorld d(false, 1);
    d.spawner->transform().set_rotation(math::euler(0, 90, 0));
    d.run(1.2);
    GameObject& car = *d.spawner->LastSpawnedAI;
    EXPECT_EQ(car.transform().position(), Vec3(0, 0, 30)) << "the point 5 m out is too near, -40 comes later";
    EXPECT_EQ(car.transform().rotation(), math::identity());
    PoliceCar& chase = *car.get_component<PoliceCar>();
    EXPECT_EQ(chase.Target.try_get(), d.hero);
    EXPECT_EQ(chase.PAIS.try_get(), d.spawner);
    ASSERT_EQ(d.spawner->PoliceCarAIs.size(), 1u);
    EXPECT_EQ(d.spawner->PoliceCarAIs[0].try_get(), &chase);
}

TEST(PoliceAISpawner, AnAttemptWithoutAPointInRangeSpawnsNothingButCounts) {
    DispatchWorld d(false, 2, 1.0f, 90.0f);
    d.spawner->SpawnPoints.erase(d.spawner->SpawnPoints.begin() + 2); // keep 5 m and 90 m only
    d.run(3.0);
    EXPECT_FALSE(d.spawner->LastSpawnedAI);
    EXPECT_EQ(d.spawner->count, 2);
}

TEST(PoliceAISpawner, SwitchTargetByNameRetargetsAllInPlayOrOnlyTheLastCar) {
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single ? "single" : "normal");
        DispatchWorld d(single, 3);
        d.run(2.5, [&](GameObject& car) {
            if (single) car.set_active(false); // let single mode spawn again
        });
        ASSERT_EQ(d.spawn_times.size(), 2u);
        GameObject& first = d.spawner->PoliceCarAIs[0]->game_object();
        GameObject& last = d.spawner->PoliceCarAIs[1]->game_object();
        // A policeman already on foot.
        GameObject& walker = d.w.object("Walker");
        PoliceManAI& man = walker.add_component<PoliceManAI>();
        man.set_enabled(false);
        man.Target = *d.hero;
        d.spawner->PoliceManAIs.push_back(man.self());

        GameObject& dragon = d.w.object("Dragon", Vec3(3, 0, 3));
        ASSERT_TRUE(d.spawner->game_object().send_message("SwitchTarget", Ref<GameObject>(dragon)));
        EXPECT_EQ(d.spawner->Target.try_get(), &dragon);
        EXPECT_EQ(last.get_component<PoliceCar>()->Target.try_get(), &dragon);
        GameObject* expected = single ? d.hero : &dragon;
        EXPECT_EQ(first.get_component<PoliceCar>()->Target.try_get(), expected);
        EXPECT_EQ(man.Target.try_get(), expected);
    }
}

TEST(PoliceAISpawner, SingleModeLeavesAParkedLastCarAlone) {
    DispatchWorld d(true, 1);
    d.run(1.2);
    GameObject& car = *d.spawner->LastSpawnedAI;
    car.get_component<PoliceCar>()->StopThisNonsense = true; // its policeman got out
    d.w.frames(2);
    // Parked: its chase is gone, or switched off to come back with a later spawn.
    const PoliceCar* chase = car.get_component<PoliceCar>();
    ASSERT_TRUE(!chase || !chase->enabled());
    GameObject& dragon = d.w.object("Dragon");
    d.spawner->SwitchTarget(dragon);
    EXPECT_EQ(d.spawner->Target.try_get(), &dragon);
    if (chase) {
        EXPECT_EQ(chase->Target.try_get(), d.hero) << "a parked car takes no new target";
    }
    EXPECT_TRUE(d.spawner->PoliceCarAIs.empty()) << "the parked car left the list";
}
