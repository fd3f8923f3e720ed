// Fast bodies against static colliders: a car flung by a kick, a throw or a blast, or falling from
// high up, lands on the street's 1 m slab and stops at a building's wall, however far one step
// would carry it.
#include "PhysicsFixture.h"

#include <cmath>

namespace {

// A traffic car's shape: one 1.8 x 1.4 x 4.4 m box whose centre sits 0.7 m above the object.
Rigidbody& car(GameObject& g) {
    auto& box = g.add_component<BoxCollider>();
    box.set_size(Vec3(1.8f, 1.4f, 4.4f));
    box.set_center(Vec3(0.0f, 0.7f, 0.0f));
    auto& rb = g.add_component<Rigidbody>();
    rb.set_mass(1200.0f);
    rb.set_angular_drag(0.5f);
    return rb;
}

} // namespace

TEST_F(PhysicsTest, FlungCarLandsOnTheGroundSlabAtAnySpeed) {
    struct Case {
        const char* name;
        Vec3 velocity; // m/s
        Vec3 spin;     // rad/s
        Vec3 euler;    // degrees, the car's attitude when flung
    };
    const Case cases[] = {
        {"dropped flat", Vec3(0, -30, 0), Vec3(0), Vec3(0)},
        {"dropped flat, fast", Vec3(0, -60, 0), Vec3(0), Vec3(0)},
        {"dropped flat, very fast", Vec3(0, -90, 0), Vec3(0), Vec3(0)},
        {"nose first", Vec3(0, -60, 0), Vec3(0), Vec3(80, 0, 0)},
        {"corner first, tumbling", Vec3(10, -50, 5), Vec3(8, 3, 6), Vec3(35, 20, 40)},
        {"thrown low along the street, tumbling", Vec3(0, -25, 200), Vec3(15, 0, 0), Vec3(0)},
        {"thrown down at a slant", Vec3(0, -120, 120), Vec3(0, 0, 10), Vec3(20, 0, 0)},
        {"kicked and falling back", Vec3(18, -20, 0), Vec3(0, 2, 3), Vec3(0)},
    };
    for (const Case& c : cases) {
        SetUp();
        // The street's slab: 1 m thick, its top at y = 0, wide enough for a throw's whole flight.
        make("Street", Vec3(0, -0.5f, 0), 8).add_component<BoxCollider>().set_size(Vec3(2000, 1, 2000));
        GameObject& g = make("Car", Vec3(0, 3.0f, 0), 11);
        g.transform().set_euler_angles(c.euler);
        Rigidbody& body = car(g);
        steps(1);
        body.set_velocity(c.velocity);
        body.set_angular_velocity(c.spin);
        float lowest = 1e9f;
        for (int i = 0; i < 150; ++i) {
            steps(1);
            lowest = std::min(lowest, g.transform().transform_point(Vec3(0, 0.7f, 0)).y);
        }
        const float centre = g.transform().transform_point(Vec3(0, 0.7f, 0)).y;
        EXPECT_GT(centre, 0.3f) << c.name << ": the car's centre ends under the street";
        EXPECT_GT(lowest, 0.35f) << c.name << ": the car sinks half its height into the street on landing";
        TearDown();
    }
}

TEST_F(PhysicsTest, ThrownCarStopsAtABuildingsWall) {
    for (const float speed : {60.0f, 150.0f, 250.0f, 400.0f}) {
        SetUp();
        make("Street", Vec3(0, -0.5f, 0), 8).add_component<BoxCollider>().set_size(Vec3(400, 1, 400));
        // A building's 8 m thick outer wall across the throw, its near face 30 m ahead.
        make("Wall", Vec3(0, 10, 34), 0).add_component<BoxCollider>().set_size(Vec3(60, 20, 8));
        GameObject& g = make("Car", Vec3(0, 0.5f, 0), 11);
        Rigidbody& body = car(g);
        steps(1);
        body.set_velocity(Vec3(0, 1.0f, speed));
        float farthest = 0.0f;
        for (int i = 0; i < 100; ++i) {
            steps(1);
            farthest = std::max(farthest, g.transform().transform_point(Vec3(0, 0.7f, 0)).z);
        }
        EXPECT_LT(farthest, 30.0f) << speed << " m/s: the car's centre gets into the wall";
        TearDown();
    }
}
