// The tank spawner's ring test, its single waiting slot and the return 7 s later.
#include "tests/support/CombatWorld.h"

#include "enemies/PoliceManAI.h"
#include "enemies/RobotAI.h"
#include "enemies/TankSpawner.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/BoxCollider.h"

#include "damage/DamageManager.h"
#include <functional>

namespace {
struct SpawnerWorld {
    CombatWorld w;
    TankSpawner* spawner = nullptr;
    explicit SpawnerWorld(const std::vector<float>& point_distances) {
        spawner = &w.object("Level").add_component<TankSpawner>();
        spawner->Target = w.object("Hero", Vec3(0, 0, 0));
        spawner->MinDist = 10.0f;
        spawner->MaxDist = 50.0f;
        for (std::size_t i = 0; i < point_distances.size(); ++i)
            spawner->SpawnPoints.push_back(
                w.object("Point" + std::to_string(i), Vec3(point_distances[i], 0, 0)));
        spawner->transformpoint = w.object("Return", Vec3(0, 0, 99));
        w.frames(1);
    }
    GameObject& finished(const std::string& name) {
        GameObject& g = w.object(name, Vec3(-5, 0, -5));
        g.add_component<MinimapMarker>().hide();
        g.set_active(false); // as its death or pick-up left it
        return g;
    }
};
} // namespace

TEST(TankSpawner, TheFirstPointStrictlyInsideTheRingIsUsed) {
    struct Case {
        std::vector<float> points;
        float expected_x; // NaN: nothing qualifies
    };
    const float none = std::nanf("");
    const Case cases[] = {
        {{10.0f}, none},                      // exactly MinDist
        {{50.0f}, none},                      // exactly MaxDist
        {{10.01f}, 10.01f},                   // just inside
        {{5.0f, 50.0f, 30.0f, 20.0f}, 30.0f}, // list order decides among several
        {{}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.empty() ? -1.0f : c.points.back());
        SpawnerWorld s(c.points);
        GameObject& tank = s.finished("Tank");
        s.spawner->SpawnAI(tank);
        if (std::isnan(c.expected_x)) {
            EXPECT_FALSE(s.spawner->is_invoking("TankShow"));
            EXPECT_EQ(tank.transform().position(), Vec3(-5, 0, -5));
            s.w.seconds(8.0);
            EXPECT_FALSE(tank.active_self()) << "out of play for good";
        } else {
            EXPECT_EQ(s.spawner->Tank.try_get(), &tank);
            EXPECT_NEAR(tank.transform().position().x, c.expected_x, 1e-4);
            EXPECT_EQ(Log::count("tankfalsenameTank"), 1u);
        }
    }
}

TEST(TankSpawner, TheObjectReturnsSevenSecondsLaterAtTheReturnPointAndALaterOneTakesTheSlot) {
    SpawnerWorld s({30.0f});
    GameObject& first = s.finished("First");
    GameObject& second = s.finished("Second");
    const double at = Time::time();
    s.spawner->SpawnAI(first);
    s.w.seconds(3.0);
    s.spawner->SpawnAI(second); // within 7 s: replaces the first in the waiting slot
    s.w.frames_until([&] { return second.active_self(); });
    EXPECT_NEAR(Time::time() - at, 7.0, CombatWorld::k_frame + 1e-4)
        << "the first call's return acts on the second";
    EXPECT_EQ(second.transform().position(), Vec3(0, 0, 99))
        << "reappears at transformpoint, not the spawn point";
    EXPECT_TRUE(second.get_component<MinimapMarker>()->visible);
    s.w.seconds(5.0); // past the second call's return too
    EXPECT_FALSE(first.active_self()) << "the first never returns";
    EXPECT_TRUE(second.active_self());
}

TEST(TankSpawner, TheDeadHeroPolicemenAndRobotsAreLeftWhereTheyFell) {
    // Each plays its death where it fell (the hero's level ends; the others remove themselves).
    const std::vector<std::pair<const char*, std::function<void(GameObject&)>>> cases = {
        {"hero", [](GameObject& g) { g.set_tag("Player"); }},
        {"policeman", [](GameObject& g) { g.add_component<PoliceManAI>(); }},
        {"robot", [](GameObject& g) { g.add_component<RobotAI>(); }},
    };
    for (const auto& [kind, make] : cases) {
        SCOPED_TRACE(kind);
        SpawnerWorld s({30.0f});
        GameObject& dead = s.finished(std::string("Dead ") + kind);
        make(dead);
        s.spawner->SpawnAI(dead);
        EXPECT_EQ(dead.transform().position(), Vec3(-5, 0, -5));
        EXPECT_FALSE(s.spawner->is_invoking("TankShow"));
        EXPECT_FALSE(s.spawner->Tank);
    }
}

TEST(TankSpawner, AWaitingObjectDestroyedBeforeItsReturnStaysGone) {
    SpawnerWorld s({30.0f});
    GameObject& car = s.finished("Car");
    s.spawner->SpawnAI(car);
    s.w.scene().destroy(car);
    s.w.seconds(8.0);
    for (std::string_view line : Log::recent())
        EXPECT_EQ(line.find("MissingReference"), std::string::npos) << line;
}

TEST(TankSpawner, AReturningTankStandsOnTheWrecksAtTheReturnPointNotInsideThem) {
    // Earlier deaths at the return point left wrecks there, one on top of the other; put inside
    // them the tank would be pressed through the street and fall out of the world.
    struct Case {
        const char* what;
        std::vector<float> wreck_tops; // metres above the return point; empty: nothing there
        float expected_y;
    };
    const Case cases[] = {
        {"open street", {}, 0.0f},
        {"one wreck", {1.8f}, 1.8f},
        {"two wrecks piled up", {1.8f, 3.6f}, 3.6f},
        {"a bridge high above is not a pile", {9.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpawnerWorld s({30.0f});
        for (std::size_t i = 0; i < c.wreck_tops.size(); ++i) {
            GameObject& wreck = s.w.object("Wreck" + std::to_string(i), Vec3(0, c.wreck_tops[i] - 0.9f, 99));
            wreck.add_component<BoxCollider>().set_size(Vec3(3.6f, 1.8f, 6.4f));
        }
        GameObject& tank = s.finished("Tank");
        tank.add_component<BoxCollider>().set_size(Vec3(3.6f, 2.0f, 6.4f));
        s.w.frames(1);
        s.spawner->SpawnAI(tank);
        s.w.frames_until([&] { return tank.active_self(); });
        EXPECT_NEAR(tank.transform().position().y, c.expected_y, 1e-3);
        EXPECT_NEAR(tank.transform().position().z, 99.0f, 1e-4);
    }
}

// A barrel's death destroys it, so it can never come back: handing it over must leave a waiting
// tank in the slot. A death that only deactivates (a tank's, CanDestroy off) still waits.
TEST(TankSpawner, AnObjectItsDeathDestroysDoesNotTakeTheSlot) {
    struct Case {
        const char* what;
        bool effect, can_destroy, takes_slot;
    } cases[] = {
        {"blown-up barrel", true, true, false},
        {"wrecked tank", true, false, true},
        {"no effect", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpawnerWorld s({30.0f});
        GameObject& tank = s.finished("Tank");
        s.spawner->SpawnAI(tank);
        GameObject& prop = s.finished("Prop");
        DamageManager& d = prop.add_component<DamageManager>();
        if (c.effect) d.Effect = TemplateRef{"Blast", Ref<GameObject>(s.w.object("Blast"))};
        d.CanDestroy = c.can_destroy;
        s.spawner->SpawnAI(prop);
        EXPECT_EQ(s.spawner->Tank.try_get(), c.takes_slot ? &prop : &tank);
        if (!c.takes_slot) {
            s.w.seconds(7.5);
            EXPECT_TRUE(tank.active_self()) << "the tank still returns";
        }
    }
}
