// The traffic kit: a driver keeps its lane through bends and junctions, slows before a junction,
// keeps its gap to the car ahead, stops at a dead end, and gives the car up to physics when it
// is hit, grabbed, flipped or told to; the lane check names the faults of a network; the spawner
// keeps a density of cars around its target and recycles what falls behind.
#include "TrafficWorld.h"

#include "platform/kits/TrafficSpawner.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

float distance_to_segment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    const Vec3 d = p - (a + ab * t);
    return std::sqrt(d.x * d.x + d.z * d.z);
}

float distance_to_path(Vec3 p, const std::vector<Vec3>& path) {
    float best = 1e9f;
    for (std::size_t i = 1; i < path.size(); ++i)
        best = std::min(best, distance_to_segment(p, path[i - 1], path[i]));
    return best;
}

} // namespace

using TrafficKit = TrafficWorld;

TEST_F(TrafficKit, DriverFollowsItsLaneAtCruiseSpeedAndStopsAtTheDeadEnd) {
    // A straight, a right-hand bend and a long straight to a marked end. The car starts 2 m off
    // the lane and turned 20 degrees away from it.
    const std::vector<Vec3> path{{0, 0, 0}, {0, 0, 120}, {60, 0, 180}, {200, 0, 180}};
    lane(path);
    GameObject& c = car(Vec3(2, 0, 5), "Car", math::euler(0, -20, 0));
    float worst_on_straights = 0.0f, worst_in_bends = 0.0f;
    float top_speed = 0.0f;
    for (int i = 0; i < 60 * 50; ++i) {
        frames(1);
        const Vec3 p = c.transform().position();
        if (p.z < 25.0f) continue; // still settling onto the lane
        float to_corner = 1e9f;
        for (std::size_t k = 1; k + 1 < path.size(); ++k)
            to_corner = std::min(to_corner, glm::length(p - path[k]));
        float& worst = to_corner > 15.0f ? worst_on_straights : worst_in_bends;
        worst = std::max(worst, distance_to_path(p, path));
        top_speed = std::max(top_speed, speed(c));
    }
    EXPECT_TRUE(driver(c).is_driving());
    EXPECT_LT(worst_on_straights, 0.3f) << "the car wandered off its lane";
    EXPECT_LT(worst_in_bends, 1.5f) << "a bend is taken as a curve, but close to the lane";
    EXPECT_NEAR(top_speed, 11.0f, 1.0f);
    // Stopped at the end with its front short of the last point.
    const Vec3 p = c.transform().position();
    EXPECT_LT(speed(c), 0.3f);
    EXPECT_NEAR(p.z, 180.0f, 0.6f);
    EXPECT_GT(p.x, 200.0f - 4.4f - 1.0f);
    EXPECT_LT(p.x, 200.0f - 2.2f + 0.2f);
    EXPECT_TRUE(driver(c).at_dead_end());
}

TEST_F(TrafficKit, JunctionExitsAreChosenAmongTheExitsAndCarsSlowBeforeThem) {
    // A lane splits 100 m ahead into a left and a right exit. Several cars, one after another:
    // each slows to about the junction speed before the split and leaves on one of the two exits;
    // over the runs both exits are taken.
    auto& start = point({0, 0, 0});
    auto& split = point({0, 0, 100});
    auto& left = point({-60, 0, 160});
    auto& right = point({60, 0, 160});
    left.dead_end = right.dead_end = true;
    link(start, split);
    link(split, left);
    link(split, right);
    EXPECT_TRUE(split.is_junction());
    std::set<std::string> taken;
    for (int run = 0; run < 6; ++run) {
        GameObject& c = car(Vec3(0, 0, 1), "Car" + std::to_string(run));
        float speed_before_split = -1.0f, speed_on_open_road = 0.0f;
        for (int i = 0; i < 60 * 25; ++i) {
            frames(1);
            const float z = c.transform().position().z;
            if (z < 70.0f) speed_on_open_road = std::max(speed_on_open_road, speed(c));
            if (speed_before_split < 0.0f && z > 97.0f) speed_before_split = speed(c);
        }
        EXPECT_NEAR(speed_on_open_road, 11.0f, 1.0f);
        EXPECT_LT(speed_before_split, 4.0f + 1.0f);
        EXPECT_GT(speed_before_split, 2.0f);
        const Vec3 p = c.transform().position();
        ASSERT_GT(p.z, 140.0f);
        EXPECT_LT(std::min(distance_to_segment(p, split.position(), left.position()),
                           distance_to_segment(p, split.position(), right.position())),
                  1.0f);
        taken.insert(p.x < 0.0f ? "left" : "right");
        scene().destroy(c);
        frames(1);
    }
    EXPECT_EQ(taken.size(), 2u);
}

TEST_F(TrafficKit, FollowerKeepsItsGapToASlowerCarAndStopsBehindAStoppedOne) {
    lane({{0, 0, 0}, {0, 0, 400}});
    GameObject& lead = car(Vec3(0, 0, 40), "Lead");
    driver(lead).cruise_speed = 4.0f;
    GameObject& follower = car(Vec3(0, 0, 2), "Follower");
    float smallest_gap = 1e9f;
    for (int i = 0; i < 60 * 30; ++i) {
        frames(1);
        const float gap = lead.transform().position().z - follower.transform().position().z - 4.4f;
        smallest_gap = std::max(0.0f, std::min(smallest_gap, gap));
    }
    EXPECT_TRUE(driver(follower).is_driving()) << "rear-ended: " << driver(follower).let_go_reason();
    EXPECT_GE(smallest_gap, 2.5f - 0.3f);
    EXPECT_NEAR(speed(follower), 4.0f, 0.5f) << "the follower should settle at the leader's speed";
    // The leader stops dead (told to stand): the follower comes to rest short of it.
    driver(lead).cruise_speed = 0.0f;
    frames(60 * 10);
    const float gap = lead.transform().position().z - follower.transform().position().z - 4.4f;
    EXPECT_LT(speed(follower), 0.2f);
    EXPECT_GE(gap, 2.5f - 0.3f);
    EXPECT_LT(gap, 4.0f);
    EXPECT_TRUE(driver(follower).is_driving());
}

// The gap search looks only at the drivers that can be in the way, found by lane and by place:
// whichever way the car ahead got where it is (placed there, driving on to the next segment,
// merging from another lane, switched off and on again, crossing in sight), the follower sees it.
TEST_F(TrafficKit, FollowerSeesTheCarAheadHoweverItGotThere) {
    struct Case {
        const char* name;
        float expected_gap; // bumper to bumper, metres
    };
    const Case cases[] = {
        {"placed 60 m ahead on the same segment", 60.0f - 4.4f},
        {"on the segment after the next point", 50.0f + 20.0f - 4.4f},
        {"merging, 10 m from the shared point", 50.0f - 10.0f - 4.4f},
        {"switched off and on again 40 m ahead", 40.0f - 4.4f},
        {"standing across the lane 15 m ahead", 15.0f - 4.4f},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Each case on its own lanes, far from the others.
        const float x = -800.0f + 400.0f * static_cast<float>(i);
        const std::vector<TrafficWaypoint*> road = lane({{x, 0, 0}, {x, 0, 100}, {x, 0, 200}, {x, 0, 300}});
        GameObject& follower = car(Vec3(x, 0, 0), "Follower");
        GameObject& other = car(Vec3(x + 150.0f, 0, -150), "Other");
        frames(1);
        driver(follower).cruise_speed = 0.0f; // both stand, so the gap stays what it was set up as
        driver(other).cruise_speed = 0.0f;
        driver(follower).place(*road[0], *road[1], i == 1 || i == 2 ? 50.0f : 0.0f);
        switch (i) {
        case 0:
            driver(other).place(*road[0], *road[1], 60.0f);
            break;
        case 1:
            driver(other).place(*road[1], *road[2], 20.0f);
            break;
        case 2: {
            TrafficWaypoint& side = point(Vec3(x - 100.0f, 0, 100));
            link(side, *road[1]);
            driver(other).place(side, *road[1], 90.0f);
            break;
        }
        case 3:
            driver(other).place(*road[0], *road[1], 40.0f);
            frames(1);
            other.set_active(false);
            frames(1);
            other.set_active(true);
            break;
        case 4: {
            const std::vector<TrafficWaypoint*> cross = lane({{x - 50.0f, 0, 15}, {x + 50.0f, 0, 15}});
            driver(other).place(*cross[0], *cross[1], 50.0f);
            break;
        }
        }
        frames(2);
        EXPECT_NEAR(driver(follower).gap_ahead(), cases[i].expected_gap, i == 4 ? 1.2f : 0.5f);
        other.set_active(false);
        follower.set_active(false);
    }
}

TEST_F(TrafficKit, CarLetGoBlocksItsLaneForTheCarsBehind) {
    lane({{0, 0, 0}, {0, 0, 400}});
    GameObject& lead = car(Vec3(0, 0, 60), "Lead");
    GameObject& follower = car(Vec3(0, 0, 2), "Follower");
    frames(30);
    driver(lead).let_go(); // a free body now: it rolls to a stop with friction or stays put
    body(lead).set_velocity(Vec3(0.0f));
    frames(60 * 20);
    const float gap = lead.transform().position().z - follower.transform().position().z - 4.4f;
    EXPECT_TRUE(driver(follower).is_driving());
    EXPECT_GE(gap, 2.0f);
    EXPECT_LT(speed(follower), 0.2f);
}

TEST_F(TrafficKit, StopsForABodyStandingInTheLaneButNotForScenery) {
    // A 400 kg body (the hero, say) stands in the lane 80 m ahead; a wall stands beside the lane
    // and a lamp post right at its edge: the car passes those and stops short of the body.
    lane({{0, 0, 0}, {0, 0, 400}});
    GameObject& wall = scene().create_object("Wall");
    wall.transform().set_position(Vec3(4.0f, 2.0f, 40.0f));
    wall.add_component<BoxCollider>().set_size(Vec3(1, 4, 20));
    GameObject& hero = scene().create_object("Hero");
    hero.transform().set_position(Vec3(0.5f, 1.0f, 90.0f));
    hero.add_component<BoxCollider>().set_size(Vec3(1.6f, 2.0f, 1.6f));
    hero.add_component<Rigidbody>().set_mass(400.0f);
    GameObject& c = car(Vec3(0, 0, 2));
    frames(60 * 20);
    EXPECT_TRUE(driver(c).is_driving()) << driver(c).let_go_reason();
    EXPECT_LT(speed(c), 0.2f);
    const float gap = 90.0f - 0.8f - (c.transform().position().z + 2.2f);
    EXPECT_GT(gap, 1.5f);
    EXPECT_LT(gap, 5.0f);
    EXPECT_NEAR(hero.transform().position().z, 90.0f, 0.05f) << "the car pushed the body";
    // The body walks away: the car drives on past where it stood.
    hero.transform().set_position(Vec3(20.0f, 1.0f, 90.0f));
    frames(60 * 5);
    EXPECT_GT(c.transform().position().z, 100.0f);
}

TEST_F(TrafficKit, DriverGivesTheCarUpWhenHitGrabbedFlippedOrTold) {
    struct Case {
        const char* name;
        std::function<void(GameObject& car, GameObject& hand)> act;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"a kick", [](GameObject& c, GameObject&) { body(c).add_force(Vec3(0, 1.75e6f, 1.5e8f)); }, "hit"},
        {"a shove from the side", [](GameObject& c, GameObject&) { body(c).add_force(Vec3(3.0e5f, 0, 0)); },
         "hit"},
        {"a grab",
         [](GameObject& c, GameObject& hand) {
             body(c).set_is_kinematic(true);
             body(c).set_use_gravity(false);
             c.transform().set_parent(&hand.transform(), false);
         },
         "grabbed"},
        {"made kinematic", [](GameObject& c, GameObject&) { body(c).set_is_kinematic(true); }, "grabbed"},
        {"rolled over",
         [](GameObject& c, GameObject&) {
             c.transform().set_rotation(math::euler(0, 0, 180));
             c.transform().set_position(c.transform().position() + Vec3(0, 1.5f, 0));
         },
         "flipped"},
        {"told", [](GameObject& c, GameObject&) { driver(c).let_go(); }, "told"},
    };
    lane({{0, 0, 0}, {0, 0, 2000}});
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject& c = car(Vec3(0, 0, 10.0f + 300.0f * float(n)), "Car" + std::to_string(n));
        GameObject& hand = scene().create_object("Hand" + std::to_string(n++));
        hand.transform().set_position(c.transform().position() + Vec3(0, 8, 0));
        frames(120);
        ASSERT_TRUE(driver(c).is_driving());
        bool upside_down_reported = false;
        driver(c).set_ai_update([&](float, float, float, bool upside) { upside_down_reported |= upside; });
        k.act(c, hand);
        frames(3);
        EXPECT_FALSE(driver(c).is_driving());
        EXPECT_EQ(driver(c).let_go_reason(), k.reason);
        EXPECT_EQ(upside_down_reported, std::string(k.reason) == "flipped");
        EXPECT_FALSE(c.get_component<SimpleCar>()->is_driven());
        // A free body from now on: whatever physics does, the driver never takes it back.
        frames(200);
        EXPECT_FALSE(driver(c).is_driving());
    }
}

TEST_F(TrafficKit, HitCarKeepsThePushInsteadOfBeingSteeredBack) {
    lane({{0, 0, 0}, {0, 0, 2000}});
    GameObject& c = car(Vec3(0, 0, 10));
    frames(120);
    body(c).add_force(Vec3(1.2e7f, 0, 0)); // 1,200 kg: 10 m/s sideways over one step
    frames(2);
    EXPECT_FALSE(driver(c).is_driving());
    EXPECT_GT(body(c).velocity().x, 5.0f);
}

TEST_F(TrafficKit, DriverReportsSteeringTowardsItsLaneToAListenerWithoutABody) {
    // A pedestrian-like user: no body, its own callbacks. The lane runs along x = 5, to the right.
    lane({{5, 0, 0}, {5, 0, 100}});
    GameObject& walker = scene().create_object("Walker");
    auto& d = walker.add_component<TrafficDriver>();
    float steering = 0.0f, throttle = 0.0f, brake = 1.0f;
    int updates = 0, speed_queries = 0;
    d.set_ai_update([&](float s, float b, float t, bool) {
        steering = s;
        brake = b;
        throttle = t;
        ++updates;
    });
    d.set_speed_query([&](float& out) {
        out = 0.0f;
        ++speed_queries;
    });
    frames(2);
    EXPECT_GT(updates, 0);
    EXPECT_GT(speed_queries, 0);
    EXPECT_GT(steering, 0.2f) << "the lane lies to the right";
    EXPECT_GT(throttle, 0.5f) << "standing still on an open lane";
    EXPECT_EQ(brake, 0.0f);
}

TEST_F(TrafficKit, LaneCheckNamesEveryFault) {
    auto& a = point({0, 0, 0}, "A");
    auto& b = point({0, 0, 10}, "B");
    auto& same = point({0, 0, 10}, "Same");
    auto& loop = point({20, 0, 0}, "Loop");
    auto& end = point({30, 0, 0}, "End");
    auto& marked = point({40, 0, 0}, "Marked");
    GameObject& stray = scene().create_object("Stray");
    link(a, b);
    link(b, same);                               // zero length, and Same leads nowhere
    loop.next.emplace_back(&loop.game_object()); // to itself
    end.next.emplace_back(&stray);               // not a lane point
    marked.dead_end = true;                      // fine
    const auto problems = scene().extension<TrafficSystem>().check();
    const std::vector<std::string> expected{
        "lane point 'B': the segment to 'Same' has no length",
        "lane point 'B': the lane ends here but is not marked dead_end", // its only exit is useless
        "lane point 'Same': the lane ends here but is not marked dead_end",
        "lane point 'Loop': leads to itself",
        "lane point 'Loop': the lane ends here but is not marked dead_end",
        "lane point 'End': an exit is not a lane point",
        "lane point 'End': the lane ends here but is not marked dead_end",
    };
    EXPECT_EQ(problems, expected);
}

TEST_F(TrafficKit, ASoundNetworkPassesTheLaneCheck) {
    // A closed loop of four points with one spur that is a marked dead end.
    auto& a = point({0, 0, 0});
    auto& b = point({0, 0, 50});
    auto& c = point({50, 0, 50});
    auto& d = point({50, 0, 0});
    auto& spur = point({100, 0, 50});
    link(a, b), link(b, c), link(c, d), link(d, a), link(c, spur);
    spur.dead_end = true;
    EXPECT_TRUE(scene().extension<TrafficSystem>().check().empty());
}

// [Spawner]

class TrafficSpawning : public TrafficWorld {
  protected:
    void SetUp() override {
        TrafficWorld::SetUp();
        // A one-way grid of 21 x 21 crossings 100 m apart (2 km square): from each crossing a lane
        // leads east and one north; the last row and column lead on along the edge, and the far
        // corner back to the first, so no lane ends. The target sees only a part of it.
        const int n = 20;
        std::vector<std::vector<TrafficWaypoint*>> at(n + 1);
        for (int row = 0; row <= n; ++row)
            for (int col = 0; col <= n; ++col)
                at[row].push_back(&point(Vec3(col * 100.0f - 1000.0f, 0, row * 100.0f - 1000.0f)));
        for (int row = 0; row <= n; ++row) {
            for (int col = 0; col <= n; ++col) {
                if (col < n) link(*at[row][col], *at[row][col + 1]);
                if (row < n) link(*at[row][col], *at[row + 1][col]);
            }
        }
        link(*at[n][n], *at[0][0]);
        EXPECT_TRUE(scene().extension<TrafficSystem>().check().empty());

        GameObject& original = TemplateLibrary::store().create_object("TestCar");
        auto& body = original.add_component<Rigidbody>();
        body.set_mass(1200.0f);
        original.add_component<BoxCollider>().set_size(Vec3(1.8f, 1.4f, 4.4f));
        original.add_component<TrafficDriver>();
        original.add_component<SimpleCar>();
        hero_ = &scene().create_object("Hero");
        hero_->set_tag("Player");
        GameObject& s = scene().create_object("Traffic");
        spawner_ = &s.add_component<TrafficSpawner>();
        spawner_->templates.push_back(TemplateRef{"TestCar", Ref<GameObject>(original)});
        spawner_->density = 12;
        spawner_->radius = 120.0f;
        spawner_->min_distance = 30.0f;
        spawner_->margin = 20.0f;
    }
    float distance_to_hero(const GameObject& g) const {
        const Vec3 d = g.transform().position() - hero_->transform().position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    GameObject* hero_ = nullptr;
    TrafficSpawner* spawner_ = nullptr;
};

TEST_F(TrafficSpawning, KeepsTheDensityAroundTheTargetAndNoneUnderItsNose) {
    frames(30);
    EXPECT_EQ(spawner_->driving_near(), 12);
    for (const Ref<GameObject>& r : spawner_->cars()) {
        const GameObject& g = *r.get();
        EXPECT_GE(distance_to_hero(g), 30.0f - 11.0f * 0.6f) << "placed under the target's nose";
        EXPECT_LE(distance_to_hero(g), 120.0f + 20.0f);
        EXPECT_TRUE(g.get_component<TrafficDriver>()->is_driving());
    }
    // Driving on, the density holds, and nobody crashes into anybody.
    frames(60 * 20);
    EXPECT_EQ(spawner_->driving_near(), 12);
    for (const Ref<GameObject>& r : spawner_->cars())
        EXPECT_TRUE(r->get_component<TrafficDriver>()->is_driving())
            << r->get_component<TrafficDriver>()->let_go_reason();
}

TEST_F(TrafficSpawning, WaitingCarsOfAnotherModelAreReusedBeforeCloning) {
    frames(30);
    // A second model joins after the street is full: every waiting car is of the first model,
    // and the picks for the street round the new place now fall on either.
    spawner_->templates.push_back(TemplateRef{"TestCar2", spawner_->templates.front().root});
    const std::size_t made = spawner_->created();
    hero_->transform().set_position(Vec3(600, 0, 600));
    frames(60);
    EXPECT_EQ(spawner_->driving_near(), 12);
    EXPECT_EQ(spawner_->created(), made) << "waiting cars of the other model should have been taken";
}

TEST_F(TrafficSpawning, CarsLeftBehindAreReusedAroundTheTargetsNewPlace) {
    frames(30);
    const std::size_t made = spawner_->created();
    std::vector<const GameObject*> first;
    for (const Ref<GameObject>& r : spawner_->cars()) first.push_back(r.get());
    // The hero jumps 600 m away: every old car is out of range; the street there fills up from
    // the cars taken away here, not from new clones.
    hero_->transform().set_position(Vec3(600, 0, 600));
    frames(60);
    EXPECT_EQ(spawner_->driving_near(), 12);
    EXPECT_EQ(spawner_->created(), made) << "the cars left behind should have been reused";
    for (const Ref<GameObject>& r : spawner_->cars()) {
        EXPECT_LE(distance_to_hero(*r.get()), 140.0f);
        EXPECT_TRUE(std::find(first.begin(), first.end(), r.get()) != first.end());
    }
}

TEST_F(TrafficSpawning, FreeBodiesLeftFarBehindComeBackWholeAndDestroyedCarsAreReplaced) {
    frames(30);
    GameObject* wreck = spawner_->cars().front().get();
    Ref<GameObject> wreck_ref(wreck);
    wreck->get_component<TrafficDriver>()->let_go();
    wreck->get_component<Rigidbody>()->set_angular_velocity(Vec3(0, 0, 4)); // rolling over
    GameObject* dead = spawner_->cars().back().get();
    scene().destroy(*dead);
    frames(10);
    EXPECT_EQ(spawner_->driving_near(), 12) << "the let-go and the destroyed car are replaced";
    EXPECT_TRUE(wreck_ref && wreck_ref->active_self()) << "a free body near the target stays";
    EXPECT_FALSE(wreck_ref->get_component<TrafficDriver>()->is_driving());
    const std::size_t made = spawner_->created();
    hero_->transform().set_position(Vec3(600, 0, 600));
    frames(60);
    EXPECT_EQ(spawner_->driving_near(), 12);
    EXPECT_EQ(spawner_->created(), made)
        << "the street round the new place is filled from the cars left behind";
    // The free body left far behind is gone from where it lay; it drives again round the
    // target's new place, upright and at rest when placed, as a fresh car.
    ASSERT_TRUE(wreck_ref);
    ASSERT_TRUE(wreck_ref->active_self());
    EXPECT_TRUE(wreck_ref->get_component<TrafficDriver>()->is_driving());
    EXPECT_LT(distance_to_hero(*wreck_ref), 140.0f);
    EXPECT_GT(wreck_ref->transform().up().y, 0.99f);
    EXPECT_LT(glm::length(wreck_ref->get_component<Rigidbody>()->angular_velocity()), 0.5f);
}

// Spares are cloned once, inactive, with the first fill: a car that stops driving near the target
// is replaced by one of them, not by a clone made in play.
TEST_F(TrafficSpawning, SparesClonedAtTheFirstFillReplaceCarsThatStopDriving) {
    spawner_->spares = 3;
    frames(30);
    EXPECT_EQ(spawner_->driving_near(), 12);
    EXPECT_EQ(spawner_->pooled(), 3u);
    const std::size_t made = spawner_->created();
    for (int i = 0; i < 3; ++i)
        spawner_->cars()[static_cast<std::size_t>(i)]->get_component<TrafficDriver>()->let_go();
    frames(10);
    EXPECT_EQ(spawner_->driving_near(), 12);
    EXPECT_EQ(spawner_->created(), made);
    EXPECT_EQ(spawner_->pooled(), 0u);
    for (const Ref<GameObject>& r : spawner_->cars()) {
        if (!r->get_component<TrafficDriver>()->is_driving()) continue;
        EXPECT_GE(distance_to_hero(*r), 30.0f - 11.0f * 0.6f) << "a spare placed under the target's nose";
    }
}

// A car someone else switches off (a death) is theirs for `reclaim_after`: brought back by them
// meanwhile, it stays where they put it and out of the street's count; left off, it is placed
// again as the next car, whole: driving, dynamic, still, not a new clone.
TEST_F(TrafficSpawning, ACarLeftSwitchedOffComesBackWholeAsTheNextCarAndOneBroughtBackIsLeftAlone) {
    spawner_->reclaim_after = 3.0f;
    frames(30);
    const Ref<GameObject> dead = spawner_->cars().front();
    const Ref<GameObject> revived = spawner_->cars().back();
    for (const Ref<GameObject>& r : {dead, revived}) {
        Rigidbody& body = *r->get_component<Rigidbody>();
        body.set_velocity(Vec3(0, 9, 14));
        body.set_angular_velocity(Vec3(2, 3, 0));
        body.set_is_kinematic(true); // as a held or wrecked car may be
        r->get_component<TrafficDriver>()->let_go();
        r->set_active(false);
    }
    frames(10);
    // The street fills the gaps with new clones meanwhile.
    EXPECT_EQ(spawner_->driving_near(), 12);
    const std::size_t made = spawner_->created();
    revived->transform().set_position(Vec3(-1000, 0, -1000));
    revived->set_active(true);

    // The hero moves on: every car is taken away and the new street is filled from the waiting
    // ones, the dead car among them once its time is up.
    frames(60 * 3);
    hero_->transform().set_position(Vec3(600, 0, 600));
    frames(60);
    EXPECT_EQ(spawner_->driving_near(), 12);
    EXPECT_EQ(spawner_->created(), made) << "no clone while cars wait";
    ASSERT_TRUE(dead.try_get());
    EXPECT_TRUE(dead->active_self()) << "the dead car drives again";
    EXPECT_TRUE(std::find(spawner_->cars().begin(), spawner_->cars().end(), dead) != spawner_->cars().end());
    EXPECT_TRUE(dead->get_component<TrafficDriver>()->is_driving());
    const Rigidbody& body = *dead->get_component<Rigidbody>();
    EXPECT_FALSE(body.is_kinematic());
    EXPECT_LT(distance_to_hero(*dead), 140.0f);
    EXPECT_LT(std::abs(body.velocity().y), 2.0f) << "none of its last life's speed";
    EXPECT_LT(glm::length(body.angular_velocity()), 0.5f);

    ASSERT_TRUE(revived.try_get());
    EXPECT_TRUE(std::find(spawner_->cars().begin(), spawner_->cars().end(), revived) ==
                spawner_->cars().end())
        << "a car its owner brought back is not the street's again";
    EXPECT_LT(glm::distance(revived->transform().position(), Vec3(-1000, 0, -1000)), 5.0f);
}
