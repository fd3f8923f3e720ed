// Bodies: falling and resting, the four force modes, freezes, kinematic bodies following their parents.
#include "PhysicsFixture.h"

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

// Drives bodies through the fixture's fixed steps of 0.02 s and checks where they end up and how
// fast they move. Setters and forces are applied between steps; the step turns forces into
// velocity and writes the new pose to the transform. Changes made on the transform, such as a new
// parent, scale or local position, travel the other way, into the physics body. Most expected
// numbers follow from the step length, the mass and the box sizes.
TEST_F(PhysicsTest, DroppedBoxLandsAndComesToRest) {
    ground();
    Rigidbody& box = cube("Box", Vec3(0, 5, 0));
    steps(10);
    EXPECT_LT(box.transform().position().y, 5.0f) << "the transform follows the falling body";
    EXPECT_LT(box.velocity().y, -1.0f);
    // The fall takes about one second; the rest of these 4.8 s lets the box settle and fall
    // asleep.
    steps(240);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(box.velocity()), 0.05f);
    EXPECT_NEAR(box.transform().position().x, 0.0f, 0.01f);
    EXPECT_TRUE(box.is_sleeping()) << "at rest it falls asleep";
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRuleInOneStep) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected; // m/s after one step for a push of 8 along x
    };
    // Only Force and Acceleration are multiplied by the step, and only Force and Impulse are
    // divided by the mass. For a push of 8 on mass 4 that gives 0.04, 0.16, 2 and, for
    // VelocityChange, 8.
    const Case cases[] = {
        {ForceMode::Force, 4.0f, 8.0f * 0.02f / 4.0f}, {ForceMode::Force, 1.0f, 8.0f * 0.02f},
        {ForceMode::Acceleration, 4.0f, 8.0f * 0.02f}, {ForceMode::Impulse, 4.0f, 2.0f},
        {ForceMode::VelocityChange, 4.0f, 8.0f},       {ForceMode::VelocityChange, 100.0f, 8.0f},
    };
    for (const Case& c : cases) {
        Rigidbody& rb = cube("Body", Vec3(0, 10, 0), c.mass);
        rb.set_use_gravity(false);
        // One step with nothing applied, so the next step shows the push alone.
        steps(1);
        rb.add_force(Vec3(8, 0, 0), c.mode);
        steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f)
            << "mode " << static_cast<int>(c.mode) << " mass " << c.mass;
        // A continuous force lasts one step only.
        steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
        // The next case puts its body in the same place, so this one has to be gone first or the
        // two would collide.
        scene().destroy(rb.game_object());
        steps(1);
    }
}

TEST_F(PhysicsTest, ContinuousForceAddedInUpdateAndRelativeForceUseBodyAxes) {
    Rigidbody& rb = cube("Body", Vec3(0, 10, 0), 2.0f);
    rb.set_use_gravity(false);
    rb.transform().set_rotation(math::euler(0, 90, 0)); // forward now points along +x
    // The body's own z axis points along world +x after the turn, so the push shows up as x
    // velocity: 100 * 0.02 / 2 = 1.
    rb.add_relative_force(Vec3(0, 0, 100));
    steps(1);
    EXPECT_NEAR(rb.velocity().x, 100.0f * 0.02f / 2.0f, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, 0.0f, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-5f) << "gravity off";
}

// What a blast relies on: every force added before a step counts (they add up until the step),
// and a body-relative torque turns the body about its own axes, not the world's.
TEST_F(PhysicsTest, ForcesAddUpUntilTheStepAndRelativeTorqueUsesBodyAxes) {
    Rigidbody& rb = cube("Body", Vec3(0, 10, 0), 2.0f);
    rb.set_use_gravity(false);
    rb.set_angular_drag(0.0f);
    rb.transform().set_rotation(math::euler(0, 90, 0));
    steps(1);
    // The three forces sum to (150, 40, 20), which on mass 2 gives 1.5, 0.4 and 0.2 m/s after one
    // step. If a later call replaced an earlier one, x would fall short.
    rb.add_force(Vec3(100, 0, 0));
    rb.add_force(Vec3(50, 0, 20));
    rb.add_force(Vec3(0, 40, 0));
    rb.add_relative_torque(Vec3(3, 0, 0));
    steps(1);
    EXPECT_NEAR(rb.velocity().x, 150.0f * 0.02f / 2.0f, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, 40.0f * 0.02f / 2.0f, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, 20.0f * 0.02f / 2.0f, 1e-4f);
    const Vec3 w = rb.angular_velocity();
    // The direction of a spin near zero means nothing, so its size is checked before it is
    // normalised.
    ASSERT_GT(glm::length(w), 1e-3f);
    EXPECT_NEAR(glm::dot(glm::normalize(w), rb.transform().right()), 1.0f, 1e-3f)
        << "about the body's own x axis (world -z after the turn), not world x";
}

TEST_F(PhysicsTest, FrozenRotationStaysFrozenUnderTorqueAndConstraintsReadBackExactly) {
    Rigidbody& rb = cube("Body", Vec3(0, 10, 0));
    rb.set_use_gravity(false);
    const auto frozen = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY;
    rb.set_constraints(frozen);
    EXPECT_EQ(rb.constraints(), frozen);
    const Quat start = rb.transform().rotation();
    // Forces are used up by each step, so they are added again every time. With gravity off, the
    // upward 50 would lift the body if position y were free.
    for (int i = 0; i < 50; ++i) {
        rb.add_torque(Vec3(500, 300, 200));
        rb.add_relative_torque(Vec3(10, 0, 0), ForceMode::Impulse);
        rb.add_force(Vec3(0, 50, 10));
        steps(1);
    }
    EXPECT_LT(math::angle_between(start, rb.transform().rotation()), 0.01f);
    EXPECT_NEAR(rb.transform().position().y, 10.0f, 1e-4f) << "position y frozen too";
    EXPECT_GT(rb.transform().position().z, 1.0f) << "z stays free";

    // Freeing one axis lets the torque turn the body about it only.
    rb.set_constraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    EXPECT_EQ(rb.constraints(),
              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    // 5 rad/s for 0.1 s turns the body by roughly half a radian, far beyond the one degree asked
    // for below.
    rb.add_torque(Vec3(0, 5, 0), ForceMode::VelocityChange);
    steps(5);
    const Vec3 e = rb.transform().euler_angles();
    // Squared, so a turn in either direction passes. The angle is taken the short way round from
    // zero, so 359.99 counts as -0.01.
    EXPECT_GT(math::delta_angle(0.0f, e.y) * math::delta_angle(0.0f, e.y), 1.0f);
    EXPECT_NEAR(math::delta_angle(0.0f, e.x), 0.0f, 0.01f);
    EXPECT_NEAR(math::delta_angle(0.0f, e.z), 0.0f, 0.01f);
}

TEST_F(PhysicsTest, KinematicBodyParentedToMovingObjectFollowsAndPushes) {
    GameObject& hand = make("Hand", Vec3(0, 2, 0));
    Rigidbody& car = cube("Car", Vec3(0, 2, 0));
    car.set_is_kinematic(true);
    car.transform().set_parent(&hand.transform(), true);
    Rigidbody& ball = cube("Ball", Vec3(6, 2, 0));
    ball.set_use_gravity(false);
    steps(1);
    for (int i = 0; i < 100; ++i) {
        // 0.07 m a step is 3.5 m/s. The hand ends at x = 6.93, so the car's front reaches 7.43,
        // well past the ball's starting place at 6.
        hand.transform().set_position(Vec3(0.07f * static_cast<float>(i), 2, 0));
        steps(1);
    }
    // Reads the position from the body, not from the transform, to show that moving the parent
    // reached the simulation.
    EXPECT_NEAR(car.position().x, hand.transform().position().x, 1e-4f) << "the Bullet body follows the hand";
    RaycastHit hit;
    ASSERT_TRUE(world().raycast(Vec3(hand.transform().position().x, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->name(), "Car");
    EXPECT_GT(ball.transform().position().x, 6.0f) << "the moving kinematic body pushed the ball";

    // Released: dynamic, no parent, it falls.
    car.transform().set_parent(nullptr, true);
    car.set_is_kinematic(false);
    // 0.4 s of free fall is about 0.8 m, so the car ends near y = 1.2.
    steps(20);
    EXPECT_LT(car.transform().position().y, 1.8f);
}

TEST_F(PhysicsTest, CapsuleShapeChangesWhileRunning) {
    GameObject& hero = make("Hero", Vec3(0, 0, 0));
    auto& capsule = hero.add_component<CapsuleCollider>();
    capsule.set_height(2.0f);
    capsule.set_radius(0.5f);
    capsule.set_center(Vec3(0, 1, 0));
    RaycastHit hit;
    // No step comes before either ray, so the query itself has to see the current shape. The top
    // is the centre plus half the height: 1 + 1 = 2.
    ASSERT_TRUE(world().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    // Height 1 with radius 0.5 leaves just a sphere. The lower centre keeps its bottom at y = 0
    // and puts its top at 1.
    capsule.set_height(1.0f);
    capsule.set_center(Vec3(0, 0.5f, 0));
    ASSERT_TRUE(world().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, DestroyingAndDeactivatingBodiesInContactIsSafe) {
    ground();
    Rigidbody& a = cube("A", Vec3(0, 0.5f, 0));
    Rigidbody& b = cube("B", Vec3(0, 1.5f, 0));
    steps(5);
    // A is taken out while B rests on it, so the contact between them has to go too. In the 0.4 s
    // that follow B drops to about y = 0.7.
    a.game_object().set_active(false);
    steps(20);
    EXPECT_LT(b.transform().position().y, 1.0f) << "B fell through where A was";
    scene().destroy(b.game_object());
    steps(2);
    a.game_object().set_active(true);
    steps(2);
    // Only A is left: B was destroyed, and the ground does not count as a body.
    EXPECT_EQ(world().body_count(), 1u);
}

TEST_F(PhysicsTest, ScalingAnObjectResizesItsColliders) {
    ground();
    Rigidbody& robot = cube("Robot", Vec3(0, 0.5f, 0));
    GameObject& statue = make("Statue", Vec3(5, 0.5f, 0));
    statue.add_component<BoxCollider>();
    steps(20);
    // The grown box reaches 1.5 m below its centre, which is still at 0.5, so it starts sunk 1 m
    // into the ground and has to be pushed up to 1.5.
    robot.transform().set_local_scale(Vec3(3));
    statue.transform().set_local_scale(Vec3(3));
    steps(100);
    EXPECT_NEAR(robot.transform().position().y, 1.5f, 0.05f) << "the grown box stands on its new size";
    RaycastHit hit;
    ASSERT_TRUE(world().raycast(Vec3(5, 10, 0), Vec3(0, -1, 0), hit));
    // The statue has no body to push it up, so its centre stays at 0.5 and its top is at 0.5 + 1.5
    // = 2.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f) << "the static box grew around its centre";
}

TEST_F(PhysicsTest, PartsMovedAgainstTheirBodyAreFollowed) {
    // A kinematic hero whose fist (a part of its body) swings out to the side.
    GameObject& hero = make("Hero", Vec3(0, 1, 0));
    hero.add_component<BoxCollider>();
    hero.add_component<Rigidbody>().set_is_kinematic(true);
    // The fist has no Rigidbody, so its collider is part of the hero's body.
    GameObject& fist = scene().create_object("Fist", &hero.transform());
    fist.transform().set_local_position(Vec3(0, 0, 1));
    fist.add_component<BoxCollider>().set_size(Vec3(0.4f));
    steps(2);
    RaycastHit hit;
    // The hero's own box ends at z = 0.5, so at z = 1 only the fist can be met.
    ASSERT_TRUE(world().raycast(Vec3(0, 10, 1), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->name(), "Fist");
    // Only the part moves while the body stays still, so the change has to be noticed from the
    // part's own transform.
    fist.transform().set_local_position(Vec3(3, 0, 0));
    steps(1);
    // A miss passes at once, and hit is read only when the ray met something.
    EXPECT_FALSE(world().raycast(Vec3(0, 10, 1), Vec3(0, -1, 0), hit, 20.0f, k_all_layers) &&
                 hit.collider->name() == "Fist");
    ASSERT_TRUE(world().raycast(Vec3(3, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->name(), "Fist");
}
