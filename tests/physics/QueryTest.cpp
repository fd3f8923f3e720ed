// Ray casts, sphere casts and sphere overlaps: layer masks, triggers, compound parts, order.
#include "PhysicsFixture.h"

#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

// Builds small scenes whose answers can be worked out by hand, fires queries at them, and compares
// the collider, distance, point and normal that come back. Apart from the mesh test, the tests run
// no simulation step before they query, so a collider just added, turned or switched off has to be
// seen by the very next query. The static Physics calls and world() reach the same physics world,
// so a flag set through one changes the results of the other.
TEST_F(PhysicsTest, RaycastRespectsLayerMaskAndTriggerOption) {
    // A default box is 1 m wide, so this wall's near face is at z = 5 - 0.5 = 4.5 and the zone's
    // at 3 - 0.5 = 2.5.
    GameObject& wall = make("Wall", Vec3(0, 0, 5), 8);
    wall.add_component<BoxCollider>();
    GameObject& zone = make("Zone", Vec3(0, 0, 3), 0);
    auto& zone_box = zone.add_component<BoxCollider>();
    // The trigger stands in front of the wall, so whether triggers count decides which of the two
    // is the nearest hit.
    zone_box.set_is_trigger(true);
    struct Case {
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        const char* expected; // nullptr: no hit
        float distance;
    };
    // The last two rows miss for two reasons at once: one object is dropped by the mask, the other
    // by the trigger option. With 1 << 0 the wall is masked out, and the zone, though on layer 0,
    // is ignored as a trigger. The UseGlobal row needs queries_hit_triggers to be true still, so
    // it must run before the flag is cleared below.
    const Case cases[] = {
        {k_all_layers, QueryTriggerInteraction::UseGlobal, "Zone", 2.5f},
        {k_all_layers, QueryTriggerInteraction::Collide, "Zone", 2.5f},
        {k_all_layers, QueryTriggerInteraction::Ignore, "Wall", 4.5f},
        {1u << 8, QueryTriggerInteraction::Collide, "Wall", 4.5f},
        {1u << 0, QueryTriggerInteraction::Ignore, nullptr, 0.0f},
        {~(1u << 8), QueryTriggerInteraction::Ignore, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit, 100.0f, c.mask, c.triggers);
        ASSERT_EQ(got, c.expected != nullptr) << "mask " << c.mask;
        if (!got) continue;
        EXPECT_EQ(hit.collider->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along +z, so the hit's z equals the distance, and
        // the normal points back at the start.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit, 2.0f)) << "too short";
    // The next ray passes no trigger option, so this flag decides: the zone no longer counts and
    // the wall behind it is nearest.
    world().queries_hit_triggers = false;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->name(), "Wall");

    // An explicit Collide wins over the world flag, which is still false here.
    const auto all = Physics::raycast_all(Vec3(0, 0, 0), Vec3(0, 0, 1), 100.0f, k_all_layers,
                                          QueryTriggerInteraction::Collide);
    ASSERT_EQ(all.size(), 2u);
    // Results come nearest first. The wall was created before the zone, so creation order would
    // give the opposite list.
    EXPECT_EQ(all[0].collider->name(), "Zone");
    EXPECT_EQ(all[1].collider->name(), "Wall");
}

TEST_F(PhysicsTest, RaycastNamesThePartOfACompoundBodyAndItsLayer) {
    GameObject& car = make("Car", Vec3(0, 0, 0), 0);
    auto& body = car.add_component<Rigidbody>();
    body.set_is_kinematic(true);
    // The two parts have no Rigidbody of their own, so their colliders join the car's body. A hit
    // then names the part as collider and the car's body as rigidbody.
    GameObject& front = scene().create_object("Front", &car.transform());
    front.transform().set_local_position(Vec3(0, 0, 2));
    front.set_layer(10);
    front.add_component<BoxCollider>();
    GameObject& back = scene().create_object("Back", &car.transform());
    back.transform().set_local_position(Vec3(0, 0, -2));
    back.set_layer(11);
    back.add_component<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0, 10, 2), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->name(), "Front");
    EXPECT_EQ(hit.rigidbody, &body);
    ASSERT_TRUE(Physics::raycast(Vec3(0, 10, -2), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->name(), "Back");
    // Along the car's length: the mask picks the part.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 10), Vec3(0, 0, -1), hit, 100.0f, 1u << 11));
    EXPECT_EQ(hit.collider->name(), "Back");
    // Back spans z = -2.5 to -1.5, so from z = 10 its near face is 11.5 away.
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
    // Turning the parts off takes them out of the queries.
    front.set_active(false);
    // Without a mask Front would be met first, at 10 - 2.5 = 7.5, if it still took part.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 10), Vec3(0, 0, -1), hit));
    EXPECT_EQ(hit.collider->name(), "Back");
}

TEST_F(PhysicsTest, SphereCastFindsCeilingOnItsLayerOnly) {
    GameObject& ceiling = make("Ceiling", Vec3(0, 1.5f, 0), 12);
    // The slab is 0.2 thick around y = 1.5, so its underside is at 1.4.
    ceiling.add_component<BoxCollider>().set_size(Vec3(4, 0.2f, 4));
    GameObject& lamp = make("Lamp", Vec3(0, 1.2f, 0), 12);
    auto& lamp_zone = lamp.add_component<SphereCollider>();
    lamp_zone.set_radius(0.1f);
    // The lamp hangs down to y = 1.1, below the ceiling, so the cast gets past it only while
    // triggers are ignored.
    lamp_zone.set_is_trigger(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphere_cast(Vec3(0, 0.25f, 0), 0.25f, Vec3(0, 1, 0), hit, 1.75f, 1u << 12,
                                     QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->name(), "Ceiling");
    // The distance is how far the sphere's centre travels, not how far away the surface is: its
    // top starts at 0.5 and touches at 1.4, which gives 0.9. The hit point lies on the surface.
    EXPECT_NEAR(hit.distance, 1.4f - 0.25f - 0.25f, 0.02f);
    EXPECT_NEAR(hit.point.y, 1.4f, 0.02f);
    EXPECT_FALSE(Physics::sphere_cast(Vec3(0, 0.25f, 0), 0.25f, Vec3(0, 1, 0), hit, 0.5f, 1u << 12,
                                      QueryTriggerInteraction::Ignore))
        << "too short to reach";
    EXPECT_FALSE(Physics::sphere_cast(Vec3(0, 0.25f, 0), 0.25f, Vec3(0, 1, 0), hit, 1.75f, 1u << 3));
    // With triggers counted the sphere touches the lamp after 1.1 - 0.5 = 0.6 m, before the
    // ceiling at 0.9 m.
    ASSERT_TRUE(Physics::sphere_cast(Vec3(0, 0.25f, 0), 0.25f, Vec3(0, 1, 0), hit, 1.75f, 1u << 12,
                                     QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->name(), "Lamp");
}

TEST_F(PhysicsTest, QueriesHitALargeGroundBoxEverywhereAtTheRightDistance) {
    // A 400 m thin ground slab (top at y = 0): the size where a plain convex ray test loses
    // precision and lets rays through.
    GameObject& g = make("Ground", Vec3(0, -0.05f, 0));
    g.add_component<BoxCollider>().set_size(Vec3(400, 0.1f, 400));
    struct Case {
        const char* what;
        float start;  // height of the ray origin or the sphere centre, m
        float radius; // 0: a ray
        float length; // m
    };
    const Case cases[] = {
        {"ground-check ray", 0.1f, 0.0f, 0.3f},
        {"long ray", 50.0f, 0.0f, 1e30f},
        {"sphere cast", 1.0f, 0.25f, 2.0f},
        {"thin sphere cast", 0.1f, 0.01f, 0.3f}, // thinner than Bullet's collision margin
    };
    for (const Case& c : cases) {
        int misses = 0;
        // The uneven steps spread 51 by 55 points over nearly the whole slab, up to its edges, so
        // a leak in one region is not stepped over.
        for (float x = -199.3f; x < 200.0f; x += 7.9f) {
            for (float z = -199.7f; z < 200.0f; z += 7.3f) {
                const Vec3 from(x, c.start, z);
                RaycastHit hit;
                const bool got = c.radius > 0.0f
                                     ? Physics::sphere_cast(from, c.radius, Vec3(0, -1, 0), hit, c.length)
                                     : Physics::raycast(from, Vec3(0, -1, 0), hit, c.length);
                if (!got) {
                    // Misses are counted instead of ending the test, so a failure tells how many
                    // casts went through.
                    ++misses;
                    continue;
                }
                // The sphere cast from 1.0 with radius 0.25 travels 0.75; a ray has radius 0 and
                // travels its full start height.
                const float expected = c.start - c.radius;
                ASSERT_NEAR(hit.distance, expected, 2e-3f) << c.what << " at " << x << ", " << z;
                ASSERT_NEAR(hit.point.y, 0.0f, 2e-3f) << c.what;
                ASSERT_NEAR(hit.normal.y, 1.0f, 1e-3f) << c.what;
                ASSERT_EQ(hit.collider->name(), "Ground");
            }
        }
        EXPECT_EQ(misses, 0) << c.what;
    }
    const auto all = Physics::raycast_all(Vec3(123.4f, 0.1f, -187.6f), Vec3(0, -1, 0), 0.3f);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NEAR(all[0].distance, 0.1f, 2e-3f);

    // A box turned a quarter about y is hit on its own faces: its 4 m side now runs along z.
    GameObject& post = make("Post", Vec3(0, 5, 0));
    // After the turn the 2 m side lies along x, so the face is at x = -1 and the ray from -10
    // travels 9. Unturned it would travel 8.
    post.add_component<BoxCollider>().set_size(Vec3(4, 1, 2));
    post.transform().set_euler_angles(Vec3(0, 90, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(-10, 5, 0), Vec3(1, 0, 0), hit, 20.0f));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    // A ray that starts inside a box does not report that box, and nothing else lies in its path.
    EXPECT_FALSE(Physics::raycast(Vec3(0, 5, 0), Vec3(1, 0, 0), hit, 20.0f)) << "starts inside the box";
}

namespace {
// Builds the same scattered set of colliders and returns the overlap's names.
std::vector<std::string> overlap_names(Scene& scene) {
    // The first six spots are at most 3 m from the origin and the last is 20 m away, outside the 4
    // m query. C5 sits at the very centre, so a list sorted by distance would not match creation
    // order.
    const Vec3 spots[] = {{3, 0, 0}, {-1, 0, 2}, {0, 2, 0}, {1, 1, 1}, {-2, 0, -2}, {0, 0, 0}, {20, 0, 0}};
    int i = 0;
    for (const Vec3& p : spots) {
        GameObject& g = scene.create_object("C" + std::to_string(i));
        g.transform().set_position(p);
        // Odd entries are static spheres and even ones are boxes with dynamic bodies, so the order
        // has to hold across both kinds.
        if (i % 2) {
            g.add_component<SphereCollider>();
        } else {
            g.add_component<BoxCollider>();
            g.add_component<Rigidbody>().set_use_gravity(false);
        }
        ++i;
    }
    std::vector<std::string> names;
    for (Collider* c : scene.extension<PhysicsWorld>().overlap_sphere(Vec3(0), 4.0f))
        names.push_back(c->name());
    return names;
}
} // namespace

TEST_F(PhysicsTest, OverlapSphereListsCollidersInCreationOrderEveryRun) {
    const std::vector<std::string> first = overlap_names(scene());
    const std::vector<std::string> expected = {"C0", "C1", "C2", "C3", "C4", "C5"};
    EXPECT_EQ(first, expected);
    // The second run uses a new scene with its own physics world. An order that hung on memory
    // addresses could come out differently here.
    SceneManager::start_scene(std::make_unique<Scene>("again"));
    EXPECT_EQ(overlap_names(*SceneManager::active_scene()), first);
}

TEST_F(PhysicsTest, OverlapSphereFiltersLayersAndTriggers) {
    GameObject& a = make("A", Vec3(0, 0, 0), 3);
    a.add_component<SphereCollider>();
    GameObject& b = make("B", Vec3(1, 0, 0), 4);
    b.add_component<SphereCollider>().set_is_trigger(true);
    GameObject& far = make("Far", Vec3(5, 0, 0), 3);
    far.add_component<SphereCollider>();
    const auto names = [](const std::vector<Collider*>& v) {
        std::vector<std::string> out;
        for (Collider* c : v) out.push_back(c->name());
        return out;
    };
    // B is a trigger and is listed, because triggers count by default while the world flag is on.
    EXPECT_EQ(names(Physics::overlap_sphere(Vec3(0), 2.0f)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(names(Physics::overlap_sphere(Vec3(0), 2.0f, 1u << 3)), (std::vector<std::string>{"A"}));
    EXPECT_EQ(names(Physics::overlap_sphere(Vec3(0), 2.0f, k_all_layers, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"A"}));
    // A zero radius finds nothing, even though A surrounds the point.
    EXPECT_TRUE(Physics::overlap_sphere(Vec3(0), 0.0f).empty());
}

TEST_F(PhysicsTest, MeshGroundHoldsBodiesAndAnswersRays) {
    GameObject& g = make("Street", Vec3(0, 0, 0));
    MeshCollider::add_ground(g, 40, 40);
    GameObject& house = make("House", Vec3(5, 0, 0));
    // The box is placed relative to the house, so in the world it spans x = 3 to 7 and y = 0 to 4.
    MeshCollider::add_box(house, Vec3(0, 2, 0), Vec3(4, 4, 4));
    Rigidbody& box = cube("Box", Vec3(-5, 3, 0));
    steps(150);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(5, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->name(), "House");
    EXPECT_NEAR(hit.point.y, 4.0f, 1e-3f);
    // This ray runs in the plane of the street mesh, which must not count as a hit; the first
    // thing met is the wall at x = 3.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(1, 0, 0), hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f) << "the house wall";
}

TEST_F(PhysicsTest, DebugLinesOutlineColliders) {
    ground();
    cube("Box", Vec3(0, 3, 0));
    std::vector<DebugLine> lines;
    world().debug_lines(lines);
    EXPECT_GE(lines.size(), 24u) << "two boxes, twelve edges each";
}
