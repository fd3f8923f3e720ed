// Trigger enter/stay/exit and collision enter: once per contact, to the right objects, in order.
#include "PhysicsFixture.h"

#include "platform/core/AssetLibrary.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Borrowed pointers to objects and components that live in the scene. Nothing here frees them, and
// the zone or ball pointers must not be used once their object is destroyed.
struct TriggerWorld {
    GameObject* zone;
    EventLog* zone_log;
    Rigidbody* ball;
    EventLog* ball_log;
};
} // namespace

class TriggerTest : public PhysicsTest {
  protected:
    // A 2 m trigger cube at the origin and a ball (no gravity) 4 m to its left.
    TriggerWorld build() {
        // The four pointers start without a value, so each must be assigned before the return.
        TriggerWorld w;
        w.zone = &make("Zone", Vec3(0, 0, 0));
        auto& box = w.zone->add_component<BoxCollider>();
        box.set_size(Vec3(2));
        box.set_is_trigger(true);
        w.zone_log = &w.zone->add_component<EventLog>();
        GameObject& b = make("Ball", Vec3(-4, 0, 0));
        // The zone reaches x = -1 and the ball's near side is at -3.75, so the two start 2.75 m
        // apart and no event is due until a test moves the ball.
        b.add_component<SphereCollider>().set_radius(0.25f);
        w.ball = &b.add_component<Rigidbody>();
        w.ball->set_use_gravity(false);
        w.ball_log = &b.add_component<EventLog>();
        return w;
    }
};

TEST_F(TriggerTest, EnterStayExitOncePerEntryOnBothSides) {
    TriggerWorld w = build();
    w.ball->set_velocity(Vec3(5, 0, 0)); // crosses the zone in about 0.5 s
    // 100 frames are 2 s, time for about 10 m of travel from x = -4, so the ball is well past the
    // zone when the log is read.
    steps(100);
    EXPECT_EQ(w.zone_log->count("enter:Ball"), 1);
    EXPECT_EQ(w.zone_log->count("exit:Ball"), 1);
    // They overlap while the ball's centre is within 1 + 0.25 m of the origin. That is 2.5 m at 5
    // m/s, or about 25 frames, so asking for more than 10 leaves room without fixing the exact
    // count.
    EXPECT_GT(w.zone_log->count("stay:Ball"), 10);
    // First and last entries pin the order: no stay comes before the enter, and none follows the
    // exit.
    EXPECT_EQ(w.zone_log->events.front(), "enter:Ball");
    EXPECT_EQ(w.zone_log->events.back(), "exit:Ball");
    EXPECT_EQ(w.ball_log->count("enter:Zone"), 1);
    EXPECT_EQ(w.ball_log->count("exit:Zone"), 1);
    EXPECT_EQ(w.zone_log->count("collision:Ball"), 0) << "a trigger never collides";
    EXPECT_GT(w.ball->transform().position().x, 3.0f) << "and never stops the ball";

    // Coming back is a second entry.
    w.ball->set_velocity(Vec3(-5, 0, 0));
    // The logs are not cleared between the passes, so the totals below include the first crossing.
    steps(100);
    EXPECT_EQ(w.zone_log->count("enter:Ball"), 2);
    EXPECT_EQ(w.zone_log->count("exit:Ball"), 2);
}

TEST_F(TriggerTest, LeavingByDeactivationOrDestructionSendsExit) {
    // Both ways of leaving run in the same scene, so each pass has to remove its own zone and ball
    // at the end.
    for (bool destroy : {false, true}) {
        TriggerWorld w = build();
        // Placed inside instead of flown in: with no velocity and no gravity the ball stays there
        // until it is removed, so the exit can only come from the removal.
        w.ball->transform().set_position(Vec3(0, 0, 0));
        steps(3);
        ASSERT_EQ(w.zone_log->count("enter:Ball"), 1);
        if (destroy) {
            // From here on this pass reads only the zone's log, as the ball may be gone. The log
            // builds its text from the collider's name, so the exit has to arrive while that
            // collider can still be read.
            scene().destroy(w.ball->game_object());
        } else {
            w.ball->game_object().set_active(false);
        }
        steps(3);
        EXPECT_EQ(w.zone_log->count("exit:Ball"), 1) << (destroy ? "destroyed" : "deactivated");
        EXPECT_EQ(w.zone_log->events.back(), "exit:Ball");
        scene().destroy(*w.zone);
        // On the destroy pass the ball is already gone, and w.ball must not be followed again.
        if (!destroy) scene().destroy(w.ball->game_object());
        steps(1);
    }
}

TEST_F(TriggerTest, KinematicTriggerUnderABodyMeetsOtherBodiesNotItsOwn) {
    // The hero: a body with a capsule-like box, and a hand trigger on a child object.
    GameObject& hero = make("Hero", Vec3(0, 0, 0));
    hero.add_component<BoxCollider>();
    auto& hero_body = hero.add_component<Rigidbody>();
    hero_body.set_use_gravity(false);
    auto& hero_log = hero.add_component<EventLog>();
    GameObject& hand = scene().create_object("Hand", &hero.transform());
    // With 1 m boxes the hand spans z = -0.3 to 0.7 and the hero -0.5 to 0.5. They overlap deeply,
    // so the empty log checked below means the pair was left out, not that it was apart.
    hand.transform().set_local_position(Vec3(0, 0, 0.2f));
    auto& hand_box = hand.add_component<BoxCollider>();
    hand_box.set_is_trigger(true);
    auto& hand_log = hand.add_component<EventLog>();
    Rigidbody& car = cube("Car", Vec3(0, 0, 5));
    car.set_use_gravity(false);
    // Kinematic, so touching the hero cannot push the car off the spot the test gives it.
    car.set_is_kinematic(true);
    steps(3);
    EXPECT_TRUE(hand_log.events.empty()) << "the hand does not meet its own body";
    // The hand has no Rigidbody of its own; its collider counts as part of the body on its parent.
    EXPECT_EQ(hand_box.attached_rigidbody(), &hero_body);
    // The car now spans z = 0.5 to 1.5: 0.2 m into the hand, but merely level with the face of the
    // hero's own box.
    car.transform().set_position(Vec3(0, 0, 1.0f));
    steps(2);
    EXPECT_EQ(hand_log.count("enter:Car"), 1);
    EXPECT_EQ(hero_log.count("enter:Car"), 1) << "the attached body's object hears it too";
}

TEST_F(TriggerTest, AShapeIsInsideATriggerWhileTheyOverlapHoweverDeep) {
    // A visitor (a kinematic body, as an animated limb is) is carried through a trigger along x
    // in 5 cm steps, and is inside while the two overlap: half widths along x add up. Deep
    // inside (a limb inside its fighter's reach volume) is as inside as just touching. On the
    // way out the contact Bullet keeps lets the visitor go a step or two after the surfaces part.
    enum class Shape { Box, Sphere, Capsule };
    // The visitor's centre has x = 0 in each case, and the gap worked out below relies on it: only
    // the trigger's x offset is taken into account.
    struct Case {
        const char* name;
        Shape trigger;
        float trigger_half; // along x
        Vec3 trigger_center;
        Shape visitor;
        float visitor_half; // along x
        Vec3 visitor_center;
    };
    const Case cases[] = {
        {"sphere through a cube", Shape::Box, 1.0f, Vec3(0), Shape::Sphere, 0.25f, Vec3(0)},
        {"upright capsule through a cube", Shape::Box, 1.0f, Vec3(0), Shape::Capsule, 0.2f, Vec3(0)},
        {"off-centre capsule through an off-centre cube", Shape::Box, 1.5f, Vec3(0.5f, 1.5f, 0),
         Shape::Capsule, 0.2f, Vec3(0, 1.5f, 0)},
        {"cube through a cube", Shape::Box, 1.0f, Vec3(0), Shape::Box, 0.3f, Vec3(0)},
        {"capsule through a sphere", Shape::Sphere, 1.2f, Vec3(0), Shape::Capsule, 0.2f, Vec3(0)},
        {"cube through a capsule", Shape::Capsule, 0.8f, Vec3(0), Shape::Box, 0.3f, Vec3(0.0f, 0.5f, 0.0f)},
    };
    const auto add_shape = [](GameObject& g, Shape shape, float half, Vec3 center) -> Collider& {
        switch (shape) {
        case Shape::Box: {
            auto& c = g.add_component<BoxCollider>();
            c.set_size(Vec3(2.0f * half, 1.6f, 2.0f * half));
            c.set_center(center);
            return c;
        }
        case Shape::Sphere: {
            auto& c = g.add_component<SphereCollider>();
            c.set_radius(half);
            c.set_center(center);
            return c;
        }
        case Shape::Capsule: {
            auto& c = g.add_component<CapsuleCollider>();
            c.set_radius(half);
            // At least twice the diameter, so the capsule stays upright and has its full width at
            // mid-height: a half width of 0.8 gives 3.2 m, while 0.2 would give 0.8 and is raised
            // to 1.2.
            c.set_height(std::max(1.2f, 4.0f * half));
            c.set_center(center);
            return c;
        }
        }
        // Each enumerator returns above; this covers the path after the switch so that the lambda
        // always returns a collider.
        return g.add_component<BoxCollider>();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& zone = make("Zone", Vec3(0));
        add_shape(zone, c.trigger, c.trigger_half, c.trigger_center).set_is_trigger(true);
        auto& log = zone.add_component<EventLog>();
        GameObject& visitor = make("Visitor", Vec3(-4, 0, 0));
        add_shape(visitor, c.visitor, c.visitor_half, c.visitor_center);
        auto& body = visitor.add_component<Rigidbody>();
        body.set_is_kinematic(true);
        steps(1);
        const float reach = c.trigger_half + c.visitor_half;
        // Runs from 4 m before the trigger's centre to 4 m past it. The largest reach is 1.7 m, so
        // both ends are clearly outside.
        for (int i = -80; i <= 80; ++i) {
            const float x = c.trigger_center.x + 0.05f * static_cast<float>(i);
            visitor.transform().set_position(Vec3(x, 0, 0));
            // Cleared before the frame, so the check sees this position's events alone.
            log.events.clear();
            steps(1);
            const float gap = std::abs(x - c.trigger_center.x) - reach;
            // A negative gap is overlap depth. Positions too near the surface to call are skipped,
            // with a wider band on the way out. For the sphere, reach is 1.25: x = -1.30 (gap
            // 0.05) must be outside, -1.25 is skipped, -1.20 must be inside, and 1.30 is skipped
            // because the contact may linger.
            if (gap > -0.03f && gap < (x > c.trigger_center.x ? 0.2f : 0.03f)) continue;
            const bool inside = log.count("enter:Visitor") + log.count("stay:Visitor") > 0;
            EXPECT_EQ(inside, gap < 0.0f) << "at x = " << x;
        }
        // Put straight in deep, with no contact kept from the way in.
        for (const Vec3 deep : {Vec3(0), Vec3(0.1f, 0.2f, -0.1f), Vec3(-0.15f, -0.1f, 0.2f)}) {
            // A frame spent far away ends the previous overlap, so the next placement has to count
            // as a new enter and not a stay.
            visitor.transform().set_position(Vec3(-4, 0, 0));
            steps(1);
            // Only the trigger's x is added: any height offset is already in the visitor's own
            // collider centre.
            visitor.transform().set_position(Vec3(c.trigger_center.x, 0, 0) + deep);
            log.events.clear();
            steps(1);
            EXPECT_EQ(log.count("enter:Visitor"), 1)
                << "put in at " << deep.x << ", " << deep.y << ", " << deep.z;
        }
        scene().destroy(zone);
        scene().destroy(visitor);
        steps(1);
    }
}

TEST_F(PhysicsTest, CollisionEnterOnceToColliderAndBodyObjects) {
    GameObject& floor = ground();
    auto& floor_log = floor.add_component<EventLog>();
    GameObject& root = make("Crate", Vec3(0, 3, 0));
    // The body sits on the root, which has no collider, and the box sits on a child. A hit must
    // therefore reach two objects, and the floor hears the child's name.
    auto& body = root.add_component<Rigidbody>();
    auto& root_log = root.add_component<EventLog>();
    GameObject& part = scene().create_object("CratePart", &root.transform());
    part.add_component<BoxCollider>();
    auto& part_log = part.add_component<EventLog>();
    // The fall takes about 0.7 s of these 3 s; the crate rests for the remainder, which must not
    // log a second enter.
    steps(150);
    EXPECT_EQ(part_log.count("collision:Ground"), 1);
    EXPECT_EQ(root_log.count("collision:Ground"), 1);
    EXPECT_EQ(floor_log.count("collision:CratePart"), 1);
    ASSERT_EQ(part_log.collisions.size(), 1u);
    const Collision& c = part_log.collisions[0];
    EXPECT_EQ(c.rigidbody, nullptr) << "the ground has no body";
    EXPECT_LT(c.relative_velocity.y, -5.0f) << "falling about 2.5 m gives some 7 m/s";
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_GT(c.contacts[0].normal.y, 0.9f) << "normal points from the ground towards the crate";
    ASSERT_EQ(floor_log.collisions.size(), 1u);
    EXPECT_EQ(floor_log.collisions[0].rigidbody, &body);
    // The collision's object is the one holding the body, although its collider belongs to the
    // child.
    EXPECT_EQ(&floor_log.collisions[0].game_object(), &root);
    // The same contact seen from the floor: the normal points towards whoever receives the event,
    // so its sign flips.
    EXPECT_LT(floor_log.collisions[0].contacts[0].normal.y, -0.9f);
}

TEST_F(PhysicsTest, LayerMatrixKeepsLayersApart) {
    CollisionMatrix::set(0, 9, false);
    ground();
    Rigidbody& ghost = cube("Ghost", Vec3(0, 2, 0));
    // The cube was built on layer 0, so this also needs a layer change after creation to take
    // effect.
    ghost.game_object().set_layer(9);
    Rigidbody& solid = cube("Solid", Vec3(3, 2, 0));
    steps(100);
    EXPECT_LT(ghost.transform().position().y, -2.0f) << "layer 9 falls through layer 0";
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
    EXPECT_FALSE(CollisionMatrix::collides(9, 0));
    RaycastHit hit;
    // After 2 s of falling the ghost is far below the slab, so a ray starting 5 m above it has no
    // ground in between.
    ASSERT_TRUE(world().raycast(ghost.transform().position() + Vec3(0, 5, 0), Vec3(0, -1, 0), hit))
        << "queries see every layer whatever the matrix says";
    EXPECT_EQ(hit.collider->name(), "Ghost");
    EXPECT_TRUE(CollisionMatrix::collides(9, 9));
}

TEST_F(PhysicsTest, TheContentsLayerTableSaysWhichLayersPassThroughEachOther) {
    TempDir dir;
    // The root is shared by the whole process, so it is kept here and put back at the end.
    const std::filesystem::path was = AssetLibrary::root();
    AssetLibrary::clear();
    AssetLibrary::set_root(dir.path());
    struct Case {
        std::string table;
        std::vector<std::pair<int, int>> apart; // every other pair collides
        bool readable;
    };
    // Entries may mix names and numbers: [3, "Player"] separates 3 and 9. The unreadable ones use
    // an undefined name, a layer beyond 31, a single-element pair, and an object in place of the
    // list.
    const std::vector<Case> cases = {
        {R"({"layers": {"9": "Player", "14": "Limbs"}, "ignore": [["Player", "Limbs"], [3, "Player"]]})",
         {{9, 14}, {14, 9}, {3, 9}, {9, 3}},
         true},
        {R"({"layers": {"9": "Player"}})", {}, true},
        // A broken list leaves every pair colliding (and is reported).
        {R"({"layers": {"9": "Player"}, "ignore": [["Player", "Limbs"]]})", {}, false},
        {R"({"layers": {"9": "Player"}, "ignore": [[9, 32]]})", {}, false},
        {R"({"layers": {"9": "Player"}, "ignore": [[9]]})", {}, false},
        {R"({"layers": {"9": "Player"}, "ignore": {"Player": "Limbs"}})", {}, false},
    };
    for (const Case& c : cases) {
        CollisionMatrix::set(0, 1, false); // left from an earlier table: must not survive a load
        write_bytes(dir / "layers.json", c.table);
        // The same file name carries new text on each pass, so the library is emptied before
        // loading.
        AssetLibrary::clear();
        std::string error;
        EXPECT_EQ(CollisionMatrix::load_content(error), c.readable) << c.table;
        EXPECT_EQ(error.find("layers.json") != std::string::npos, !c.readable) << c.table << ": " << error;
        for (int a = 0; a < 32; ++a) {
            for (int b = 0; b < 32; ++b) {
                // The search is for an ordered pair, which is why the first case lists both 9-14
                // and 14-9.
                const bool apart =
                    std::find(c.apart.begin(), c.apart.end(), std::make_pair(a, b)) != c.apart.end();
                ASSERT_EQ(CollisionMatrix::collides(a, b), !apart) << c.table << ": " << a << "-" << b;
            }
        }
    }
    AssetLibrary::clear();
    AssetLibrary::set_root(was);
}
