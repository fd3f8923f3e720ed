// Pavement lanes beside road lanes: drivers and spawners keep to their own kind, and people a
// pavement spawner placed are taken back once someone else switches them off, to walk again as
// the next one placed.
#include "tests/kits/TrafficWorld.h"

#include "platform/kits/TrafficSpawner.h"

namespace {
class PavementLanes : public TrafficWorld {
  protected:
    void SetUp() override {
        TrafficWorld::SetUp();
        // A road lane along z at x = 0 and, 3 m away, a pavement lane the same way.
        std::vector<Vec3> road, pavement;
        for (float z = -200.0f; z <= 200.0f; z += 20.0f) {
            road.push_back(Vec3(0, 0, z));
            pavement.push_back(Vec3(3, 0, z));
        }
        road_ = lane(road);
        pavement_ = lane(pavement);
        for (TrafficWaypoint* w : pavement_) w->pavement = true;
    }
    /// A template of a small walker body with a driver of the given kind.
    TemplateRef walker_template(bool pavement) {
        GameObject& original = TemplateLibrary::store().create_object(pavement ? "Walker" : "Runner");
        original.add_component<Rigidbody>().set_mass(70.0f);
        original.add_component<BoxCollider>().set_size(Vec3(0.5f, 1.8f, 0.5f));
        auto& d = original.add_component<TrafficDriver>();
        d.pavement = pavement;
        d.length = 0.6f;
        return TemplateRef{original.name(), Ref<GameObject>(original)};
    }
    std::vector<TrafficWaypoint*> road_, pavement_;
};
} // namespace

TEST_F(PavementLanes, DriversTakeTheNearestLaneOfTheirOwnKind) {
    // Where the driver starts (between the lanes, nearer the other kind's, or beyond), and its kind.
    for (auto [x, on_pavement] :
         {std::pair{2.6f, false}, std::pair{0.4f, true}, std::pair{-5.0f, true}, std::pair{1.5f, false}}) {
        GameObject& g = car(Vec3(x, 0, 0), "Driver");
        driver(g).pavement = on_pavement;
        frames(2);
        const LanePlace place = driver(g).lane();
        ASSERT_TRUE(place) << "x " << x;
        EXPECT_EQ(place.from->pavement, on_pavement) << "x " << x;
        EXPECT_EQ(place.from->position().x, on_pavement ? 3.0f : 0.0f) << "x " << x;
        scene().destroy(g);
        frames(1);
    }
}

TEST_F(PavementLanes, APavementSpawnerPlacesOnPavementsAndTakesBackThoseKnockedDown) {
    GameObject& hero = scene().create_object("Hero");
    hero.set_tag("Player");
    auto make = [&](const char* name, bool pavement) -> TrafficSpawner& {
        auto& s = scene().create_object(name).add_component<TrafficSpawner>();
        s.templates.push_back(walker_template(pavement));
        s.pavement = pavement;
        s.density = 6;
        s.radius = 80.0f;
        s.min_distance = 10.0f;
        s.clearance = 2.0f;
        return s;
    };
    TrafficSpawner& people = make("People", true);
    TrafficSpawner& cars = make("Cars", false);
    frames(10);
    ASSERT_EQ(people.cars().size(), 6u);
    ASSERT_EQ(cars.cars().size(), 6u);
    for (const Ref<GameObject>& r : people.cars()) EXPECT_NEAR(r->transform().position().x, 3.0f, 0.01f);
    for (const Ref<GameObject>& r : cars.cars()) EXPECT_NEAR(r->transform().position().x, 0.0f, 0.01f);

    // Someone else switches one of each off (a knockdown, a death), the person while it is
    // being thrown about and after its driver has given up.
    const Ref<GameObject> person = people.cars().front();
    const Ref<GameObject> car_off = cars.cars().front();
    const std::size_t people_made = people.created();
    person->get_component<Rigidbody>()->set_velocity(Vec3(4, 6, -9));
    person->get_component<Rigidbody>()->set_angular_velocity(Vec3(3, 0, 2));
    driver(*person).let_go();
    person->set_active(false);
    car_off->set_active(false);
    frames(2);
    EXPECT_TRUE(car_off.try_get() && !car_off->active_self())
        << "a switched-off car is left to whoever switched it off";
    EXPECT_EQ(people.cars().size(), 6u) << "and the pavement is filled again";
    EXPECT_EQ(people.created(), people_made) << "by the person knocked down, not by a new clone";
    ASSERT_TRUE(person.try_get());
    ASSERT_TRUE(person->active_self()) << "it walks again as the next one placed";
    EXPECT_TRUE(std::find(people.cars().begin(), people.cars().end(), person) != people.cars().end());
    // Placed as a fresh one is: driving on a pavement lane, standing still when placed.
    EXPECT_TRUE(driver(*person).is_driving());
    EXPECT_NEAR(person->transform().position().x, 3.0f, 0.01f);
    const Rigidbody* body = person->get_component<Rigidbody>();
    EXPECT_LT(glm::length(body->velocity()), 2.0f) << "none of its last fall's speed";
    EXPECT_LT(glm::length(body->angular_velocity()), 0.5f);
}
