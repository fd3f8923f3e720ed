// End to end: in the shipped gameplay scene, what leaves the city does not stay "alive" out
// there. A tank and a traffic car knocked over the wall or under the ground die as if destroyed
// and count towards the level's goal; the hero fallen out of the world is put back where it
// stood, with its hit points, and plays on.
#include "tests/support/TestWorld.h"

#include "damage/DamageManager.h"
#include "enemies/TankController.h"
#include "flow/GamePlay.h"
#include "flow/GlobalScripts.h"
#include "hero/MyThirdPersonCharacter.h"
#include "platform/core/Tappable.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Label.h"
#include "wanted/WantedStarsManager.h"

namespace {
bool tap(Scene& scene, const std::string& name) {
    GameObject* g = scene.find(name);
    if (!g || !g->active_in_hierarchy()) return false;
    for (const auto& c : g->components())
        if (auto* t = dynamic_cast<Tappable*>(c.get())) return t->tap();
    return false;
}

/// An active car of the street traffic (not a tank) with its hit points.
GameObject* traffic_car(Scene& scene) {
    for (const auto& g : scene.objects()) {
        if (g->active_in_hierarchy() && g->compare_tag("TrafficCar") && !g->transform().parent() &&
            !g->get_component<TankController>() && g->get_component<DamageManager>())
            return g.get();
    }
    return nullptr;
}

/// Sends `g` flying from `to` with `velocity`.
void fling(GameObject& g, Vec3 to, Vec3 velocity) {
    g.transform().set_position(to);
    if (Rigidbody* body = g.get_component<Rigidbody>()) {
        body->set_is_kinematic(false);
        body->set_velocity(velocity);
    }
}
} // namespace

TEST(OutOfWorldRun, ATankAndACarLeavingTheCityDieAndCountAndTheHeroIsPutBack) {
    TestWorld w;
    GlobalScripts::CurrLevelIndex = 6;
    ASSERT_TRUE(w.load("Gameplay 1"));
    Scene& s = w.scene();
    // The start gate: the level plays once its button is tapped.
    w.frames_until([&] { return tap(s, "Canvas/PlayButton"); }, 900);
    w.run_for_seconds(1.5f);
    ASSERT_GT(Time::time_scale(), 0.0f);
    GamePlay::EnemyCount = 0;

    // A tank flung over the north wall: it dies, counts, and its spawner brings it back inside.
    GameObject* tank = s.find("Tank");
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(tank->active_in_hierarchy());
    fling(*tank, Vec3(20.0f, 12.0f, 170.0f), Vec3(0.0f, 0.0f, 18.0f));
    w.run_for_seconds(0.5f);
    EXPECT_EQ(GamePlay::EnemyCount, 1);
    const Vec3 back = tank->transform().position();
    EXPECT_LT(std::max(std::fabs(back.x), std::fabs(back.z)), 152.0f) << "returned inside the wall";
    // Its points, as a blast's: the meter's text shows them against the level's total.
    const std::string& points = WantedStarsManager::instance->Destructtext->text;
    const std::string lead = "Required points to finishlevel ";
    ASSERT_EQ(points.rfind(lead, 0), 0u) << points;
    EXPECT_GE(std::stoi(points.substr(lead.size())), 40) << points;

    // A traffic car fallen under the ground: destroyed, counted, gone.
    GameObject* car = traffic_car(s);
    ASSERT_NE(car, nullptr);
    fling(*car, Vec3(10.0f, -30.0f, 10.0f), Vec3(0.0f, -20.0f, 0.0f));
    w.run_for_seconds(0.5f);
    EXPECT_EQ(GamePlay::EnemyCount, 2);
    EXPECT_FALSE(car->active_in_hierarchy());

    // The hero falls out under the ground: back where it stood, hit points as they were.
    GameObject* hero = s.find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    const Vec3 stood = hero->transform().position();
    const int hp = hero->get_component<DamageManager>()->hp;
    fling(*hero, Vec3(stood.x, -40.0f, stood.z), Vec3(0.0f, -30.0f, 0.0f));
    w.run_for_seconds(1.0f);
    EXPECT_LT(glm::distance(hero->transform().position(), stood), 1.5f);
    // Alive and playing on (the helicopters may have hit it meanwhile, the fall did not kill it).
    EXPECT_GT(hero->get_component<DamageManager>()->hp, hp / 2);
    EXPECT_FALSE(hero->get_component<MyThirdPersonCharacter>()->dead);
    EXPECT_TRUE(hero->active_in_hierarchy());
    EXPECT_EQ(GamePlay::EnemyCount, 2);
}
