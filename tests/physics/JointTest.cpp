// A chain of jointed bodies goes limp within its limits and can be made kinematic again.
#include "PhysicsFixture.h"

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"

namespace {
float angle_between_links(const Transform& a, const Transform& b) {
    return math::angle(a.rotation() * Vec3(1, 0, 0), b.rotation() * Vec3(1, 0, 0));
}
} // namespace

TEST_F(PhysicsTest, JointedChainFallsLimpWithinLimitsAndTurnsKinematicAgain) {
    ground();
    // Four 1 m links along +x, hanging from a fixed point in the world at x = 0, 4 m up.
    std::vector<Rigidbody*> links;
    constexpr float k_swing = 30.0f;
    for (int i = 0; i < 4; ++i) {
        GameObject& g = make("Link" + std::to_string(i), Vec3(0.5f + static_cast<float>(i), 4, 0));
        g.add_component<BoxCollider>().set_size(Vec3(0.9f, 0.2f, 0.2f));
        auto& rb = g.add_component<Rigidbody>();
        auto& joint = g.add_component<CharacterJoint>();
        joint.anchor = Vec3(-0.5f, 0, 0);
        joint.axis = Vec3(1, 0, 0);
        joint.swing1_limit = joint.swing2_limit = k_swing;
        joint.low_twist_limit = -10.0f;
        joint.high_twist_limit = 10.0f;
        if (!links.empty()) joint.connected_body = links.back()->self();
        links.push_back(&rb);
    }
    steps(150);
    // Held at the first pivot, the chain hangs; each link bends at most the cone's half angle.
    const Vec3 pivot = links[0]->transform().transform_point(Vec3(-0.5f, 0, 0));
    EXPECT_NEAR(glm::length(pivot - Vec3(0, 4, 0)), 0.0f, 0.05f);
    EXPECT_LT(links[3]->transform().position().y, 3.0f) << "the chain drooped";
    for (std::size_t i = 1; i < links.size(); ++i) {
        const float a = angle_between_links(links[i - 1]->transform(), links[i]->transform());
        EXPECT_LT(a, k_swing + 5.0f) << "joint " << i;
        // Neighbours stay joined end to end.
        const Vec3 end = links[i - 1]->transform().transform_point(Vec3(0.5f, 0, 0));
        const Vec3 start = links[i]->transform().transform_point(Vec3(-0.5f, 0, 0));
        EXPECT_LT(glm::length(end - start), 0.05f) << "joint " << i;
    }

    // Kinematic again: the parts stay where they are put and follow their transforms.
    for (Rigidbody* rb : links) rb->set_is_kinematic(true);
    links[2]->transform().set_position(Vec3(0, 8, 0));
    const Vec3 held = links[3]->transform().position();
    steps(50);
    EXPECT_NEAR(glm::length(links[3]->transform().position() - held), 0.0f, 1e-4f);
    EXPECT_NEAR(links[2]->position().y, 8.0f, 1e-4f);
    // And limp once more.
    for (Rigidbody* rb : links) rb->set_is_kinematic(false);
    steps(100);
    EXPECT_LT(links[2]->transform().position().y, 7.5f);
}

TEST_F(PhysicsTest, HingeTurnsAboutItsAxisOnlyWithinLimits) {
    GameObject& door = make("Door", Vec3(0.5f, 1, 0));
    door.add_component<BoxCollider>().set_size(Vec3(1, 2, 0.1f));
    auto& rb = door.add_component<Rigidbody>();
    rb.set_use_gravity(false);
    auto& hinge = door.add_component<HingeJoint>();
    hinge.anchor = Vec3(-0.5f, 0, 0);
    hinge.axis = Vec3(0, 1, 0);
    hinge.use_limits = true;
    hinge.min_angle = -45.0f;
    hinge.max_angle = 45.0f;
    steps(1);
    for (int i = 0; i < 100; ++i) {
        rb.add_force(Vec3(0, 0, 20));
        steps(1);
    }
    const Vec3 e = door.transform().euler_angles();
    EXPECT_NEAR(math::delta_angle(0.0f, e.x), 0.0f, 1.0f);
    EXPECT_NEAR(math::delta_angle(0.0f, e.z), 0.0f, 1.0f);
    EXPECT_NEAR(std::abs(math::delta_angle(0.0f, e.y)), 45.0f, 4.0f) << "pushed against the limit";
}

TEST_F(PhysicsTest, JointToADestroyedBodyLetsGo) {
    Rigidbody& anchor = cube("Anchor", Vec3(0, 5, 0));
    anchor.set_is_kinematic(true);
    Rigidbody& weight = cube("Weight", Vec3(0, 3.5f, 0));
    auto& joint = weight.game_object().add_component<CharacterJoint>();
    joint.anchor = Vec3(0, 1.0f, 0);
    joint.axis = Vec3(0, 1, 0);
    joint.connected_body = anchor.self();
    steps(50);
    EXPECT_NEAR(weight.transform().position().y, 3.5f, 0.1f) << "hangs from the anchor";
    scene().destroy(anchor.game_object());
    steps(50);
    EXPECT_LT(weight.transform().position().y, 0.0f) << "falls free, not held by the world";
}
