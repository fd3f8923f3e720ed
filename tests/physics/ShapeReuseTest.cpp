// Colliders keep their Bullet shape and object across a switch-off and keep the shape before
// the last change to swap back to. Whatever is reused, a query must always see the size the
// collider has now: a change made while switched off, or a change and its undoing, included.
#include "tests/physics/PhysicsFixture.h"

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

#include <functional>

namespace {
struct Case {
    const char* what;
    bool trigger;
    bool body;        // on a kinematic rigid body (the shape is the body's, or in its compound)
    bool second_part; // the body has another collider beside it: a compound
    bool capsule;     // a capsule whose height changes (a crouch), else a box whose height changes
};

/// Height of the top of whatever the downward ray at x = z = 0 meets, or -100 for nothing.
float top_at_origin() {
    RaycastHit hit;
    if (!Physics::raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), hit, 30.0f, ~0u,
                          QueryTriggerInteraction::Collide))
        return -100.0f;
    return hit.point.y;
}
} // namespace

TEST_F(PhysicsTest, ReusedShapesAlwaysHaveTheCurrentSize) {
    const Case cases[] = {
        {"static box", false, false, false, false},
        {"trigger box", true, false, false, false},
        {"box that is its body's shape", false, true, false, false},
        {"box in its body's compound", false, true, true, false},
        {"trigger box on a body", true, true, false, false},
        {"capsule that is its body's shape", false, true, false, true},
        {"capsule in its body's compound", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& g = make(std::string("Thing ") + c.what, Vec3(0.0f));
        Collider* collider = nullptr;
        std::function<void(float)> set_height;
        if (c.capsule) {
            auto& capsule = g.add_component<CapsuleCollider>();
            capsule.set_radius(0.25f);
            set_height = [&capsule](float h) { capsule.set_height(h); };
            collider = &capsule;
        } else {
            auto& box = g.add_component<BoxCollider>();
            set_height = [&box](float h) { box.set_size(Vec3(1.0f, h, 1.0f)); };
            collider = &box;
        }
        collider->set_is_trigger(c.trigger);
        if (c.body) g.add_component<Rigidbody>().set_is_kinematic(true);
        if (c.second_part) {
            GameObject& side = make("Side", Vec3(5.0f, 0.0f, 0.0f));
            side.transform().set_parent(&g.transform(), true);
            side.add_component<BoxCollider>();
        }
        set_height(2.0f);
        steps(1);
        EXPECT_NEAR(top_at_origin(), 1.0f, 1e-3f) << "built";

        set_height(1.0f);
        steps(1);
        EXPECT_NEAR(top_at_origin(), 0.5f, 1e-3f) << "changed";
        set_height(2.0f);
        steps(1);
        EXPECT_NEAR(top_at_origin(), 1.0f, 1e-3f) << "changed back";

        collider->set_enabled(false);
        steps(1);
        EXPECT_NEAR(top_at_origin(), -100.0f, 1e-3f) << "switched off";
        collider->set_enabled(true);
        steps(1);
        EXPECT_NEAR(top_at_origin(), 1.0f, 1e-3f) << "switched on unchanged";

        collider->set_enabled(false);
        set_height(3.0f);
        steps(1);
        collider->set_enabled(true);
        steps(1);
        EXPECT_NEAR(top_at_origin(), 1.5f, 1e-3f) << "changed while switched off";

        collider->set_enabled(false);
        set_height(2.0f);
        collider->set_enabled(true);
        steps(1);
        EXPECT_NEAR(top_at_origin(), 1.0f, 1e-3f) << "back to the spare while switched off";

        collider->set_enabled(false);
        g.transform().set_local_scale(Vec3(1.0f, 2.0f, 1.0f));
        collider->set_enabled(true);
        steps(1);
        EXPECT_NEAR(top_at_origin(), 2.0f, 1e-3f) << "scaled while switched off";
        scene().destroy(g);
        steps(1);
    }
}
