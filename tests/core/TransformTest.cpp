// Transforms: the conventions the game's code assumes, and parenting with and without keeping
// the world pose.
#include "tests/core/CoreFixture.h"

namespace {
// Vectors are compared by component to within 1e-4, because rotations leave small rounding errors.
// The tests build objects in the fixture's scene, change a transform or its parent, and read back
// the world and local values; the last one reads the enable and disable events that a change of
// parent causes.
void expect_near(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
} // namespace

TEST_F(CoreTest, HeadingAndPitchFollowTheWorldConventions) {
    Transform& t = scene().create_object("t").transform();
    t.set_euler_angles(Vec3(0, 90, 0));
    expect_near(t.forward(), Vec3(1, 0, 0), "a positive heading turns forward towards right");
    t.set_euler_angles(Vec3(30, 0, 0));
    EXPECT_LT(t.forward().y, 0.0f) << "a positive pitch tilts forward downwards";
    t.set_euler_angles(Vec3(10, 200, 5));
    expect_near(t.euler_angles(), Vec3(10, 200, 5), "Euler angles read back in [0, 360)");
    t.look_at(Vec3(0, 0, -10));
    expect_near(t.forward(), Vec3(0, 0, -1), "look_at");
    expect_near(t.up(), Vec3(0, 1, 0), "look_at keeps up");
}

TEST_F(CoreTest, ParentingKeepsOrMovesTheWorldPose) {
    GameObject& hand = scene().create_object("Hand");
    hand.transform().set_position(Vec3(0, 2, 0));
    hand.transform().set_euler_angles(Vec3(0, 90, 0));
    hand.transform().set_local_scale(Vec3(2, 2, 2));
    Transform& car = scene().create_object("Car").transform();
    car.set_position(Vec3(5, 0, 0));

    // The hand has scale 2, so the car keeps its world size of 1 through a local scale of 0.5.
    car.set_parent(&hand.transform(), true);
    expect_near(car.position(), Vec3(5, 0, 0), "keep_world keeps the world position");
    EXPECT_NEAR(car.lossy_scale().x, 1.0f, 1e-4f);
    // This lifts the hand from y = 2 to y = 3, and the checks below build on that position.
    hand.transform().translate(Vec3(0, 1, 0), Space::World);
    expect_near(car.position(), Vec3(5, 1, 0), "a child moves with its parent");

    Transform& other = scene().create_object("Other").transform();
    other.set_local_position(Vec3(0, 0, 1));
    other.set_parent(&hand.transform(), false);
    expect_near(other.local_position(), Vec3(0, 0, 1), "without keep_world the local values stay");
    // The local point (0, 0, 1) is doubled by the hand's scale, turned onto the x axis by its
    // heading of 90, and added to (0, 3, 0), which gives (2, 3, 0).
    expect_near(other.position(), Vec3(2, 3, 0), "so the world pose follows the parent's");
    expect_near(hand.transform().inverse_transform_point(other.position()), Vec3(0, 0, 1), "round trip");
    expect_near(hand.transform().transform_direction(Vec3(0, 0, 1)), Vec3(1, 0, 0),
                "direction ignores scale");
    EXPECT_EQ(&other.root(), &hand.transform());

    // other is already a child of hand. Accepting it as the parent would leave a loop with no
    // root, so the call must change nothing.
    hand.transform().set_parent(&other); // would make a cycle: refused
    EXPECT_EQ(hand.transform().parent(), nullptr);
}

TEST_F(CoreTest, ReparentingUnderAnInactiveObjectDeactivates) {
    GameObject& box = scene().create_object("Box");
    GameObject& hidden = scene().create_object("Hidden");
    add_recorder(box, "box");
    hidden.set_active(false);
    // Empties the journal of the events from setting up, so the next read holds what the
    // reparenting alone caused.
    take_journal();
    box.transform().set_parent(&hidden.transform());
    EXPECT_FALSE(box.active_in_hierarchy());
    EXPECT_EQ(take_events(), (std::vector<std::string>{"box.on_disable"}));
    // The box's own active flag was never cleared, so leaving the hidden parent is enough to
    // enable it again.
    box.transform().set_parent(nullptr);
    EXPECT_EQ(take_events(), (std::vector<std::string>{"box.on_enable"}));
}
