// Setting a collider or body property to the value it already has rebuilds nothing; a real
// change rebuilds once. (A controller that writes its collider every step must not rebuild
// its body every step.)
#include "tests/physics/PhysicsFixture.h"

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

#include <functional>

namespace {
// Counts the world's rebuilds around repeated property writes on one body that carries three
// colliders. Each table row writes through these pointers and steps the world, then the count is
// compared with its value before the row. All rows share one object, so a value set by one row is
// still there for the next.
struct Bodies {
    Rigidbody* body;
    BoxCollider* box;
    SphereCollider* sphere;
    CapsuleCollider* capsule;
};
} // namespace

TEST_F(PhysicsTest, UnchangedSettersRebuildNothingAndChangesRebuild) {
    ground();
    GameObject& g = make("Thing", Vec3(0.0f, 2.0f, 0.0f));
    Bodies b{&g.add_component<Rigidbody>(), &g.add_component<BoxCollider>(),
             &g.add_component<SphereCollider>(), &g.add_component<CapsuleCollider>()};
    b.body->set_mass(2.0f);
    b.box->set_size(Vec3(1.0f, 2.0f, 1.0f));
    b.capsule->set_height(3.0f);
    // Lets the rebuilds caused by the setup above happen now, so they are not charged to the first
    // row.
    steps(2);
    struct Case {
        const char* what;
        std::function<void(Bodies&)> set;
        bool rebuilds;
    };
    // The rows that write back the current value read it first, so they hold whatever the setup
    // chose.
    const std::vector<Case> cases = {
        {"same mass", [](Bodies& x) { x.body->set_mass(x.body->mass()); }, false},
        {"same box size", [](Bodies& x) { x.box->set_size(x.box->size()); }, false},
        {"same box centre", [](Bodies& x) { x.box->set_center(x.box->center()); }, false},
        {"same sphere radius", [](Bodies& x) { x.sphere->set_radius(x.sphere->radius()); }, false},
        {"same capsule height, radius, direction",
         [](Bodies& x) {
             x.capsule->set_height(x.capsule->height());
             x.capsule->set_radius(x.capsule->radius());
             x.capsule->set_direction(x.capsule->direction());
         },
         false},
        {"same trigger flag", [](Bodies& x) { x.sphere->set_is_trigger(x.sphere->is_trigger()); }, false},
        {"same constraints", [](Bodies& x) { x.body->set_constraints(x.body->constraints()); }, false},
        {"new mass", [](Bodies& x) { x.body->set_mass(3.0f); }, true},
        {"new box size", [](Bodies& x) { x.box->set_size(Vec3(2.0f)); }, true},
        {"new capsule centre", [](Bodies& x) { x.capsule->set_center(Vec3(0.0f, 0.5f, 0.0f)); }, true},
        {"new sphere radius", [](Bodies& x) { x.sphere->set_radius(0.25f); }, true},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = world().rebuild_count();
        // A step follows each write, so a rebuild put off until the step is counted too. In a row
        // such as the new mass, the first write goes from 2 to 3 and the other four repeat 3.
        for (int i = 0; i < 5; ++i) {
            c.set(b);
            steps(1);
        }
        if (c.rebuilds) {
            // The count must go up, by however many rebuilds the change takes.
            EXPECT_GT(world().rebuild_count(), before) << c.what;
        } else {
            EXPECT_EQ(world().rebuild_count(), before) << c.what;
        }
    }
}
