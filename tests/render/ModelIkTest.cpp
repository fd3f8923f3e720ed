// The Animator's hand IK goals shown on the drawn model: the arm chain is turned so that the
// hand reaches the goal (or points at it when out of reach), by the goal's weight, keeping the
// bone lengths; a rotation goal turns the hand; nothing carries over once the goal is gone.
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/render/Model.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

namespace {

class ModelIk : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_.begin();
        GameObject& root = scene_.create_object("Figure");
        animator_ = &root.add_component<Animator>();
        GameObject& model = scene_.create_object("Model", &root.transform());
        model.add_component<Model>();
        // A right arm hanging down from a shoulder 1.5 m up: upper arm 0.6 m, forearm 0.5 m.
        shoulder_ = &scene_.create_object("RightUpperArm", &model.transform());
        shoulder_->transform().set_local_position(Vec3(0.4f, 1.5f, 0));
        elbow_ = &scene_.create_object("RightLowerArm", &shoulder_->transform());
        elbow_->transform().set_local_position(Vec3(0, -0.6f, 0));
        hand_ = &scene_.create_object("RightHand", &elbow_->transform());
        hand_->transform().set_local_position(Vec3(0, -0.5f, 0));
        // A slight bend, as an animation would leave it: the elbow bends backwards.
        elbow_->transform().set_local_rotation(math::euler(-20, 0, 0));
    }
    void pose() { scene_.extension<RenderWorld>().animate(scene_, 0.016f); }
    void goal(Vec3 at, float weight) {
        animator_->set_ik_position(AvatarIKGoal::RightHand, at);
        animator_->set_ik_position_weight(AvatarIKGoal::RightHand, weight);
    }
    Vec3 shoulder() const { return shoulder_->transform().position(); }
    Vec3 elbow() const { return elbow_->transform().position(); }
    Vec3 hand() const { return hand_->transform().position(); }

    Scene scene_;
    Animator* animator_ = nullptr;
    GameObject* shoulder_ = nullptr;
    GameObject* elbow_ = nullptr;
    GameObject* hand_ = nullptr;
};

} // namespace

TEST_F(ModelIk, HandReachesTheGoalByItsWeightAndKeepsTheBoneLengths) {
    pose();
    const Vec3 rest = hand();
    struct Case {
        const char* name;
        Vec3 target;
        float weight;
    };
    const Case cases[] = {
        {"in front, at chest height", Vec3(0.4f, 1.3f, 0.7f), 1.0f},
        {"above the head", Vec3(0.5f, 2.3f, 0.3f), 1.0f},
        {"across the body", Vec3(-0.2f, 1.0f, 0.5f), 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        goal(k.target, k.weight);
        pose();
        EXPECT_LT(glm::length(hand() - k.target), 0.01f);
        EXPECT_NEAR(glm::length(elbow() - shoulder()), 0.6f, 1e-3f);
        EXPECT_NEAR(glm::length(hand() - elbow()), 0.5f, 1e-3f);
        EXPECT_NEAR(glm::length(shoulder() - Vec3(0.4f, 1.5f, 0)), 0.0f, 1e-4f) << "the shoulder stays put";
    }
    // Out of reach: the arm points straight at the goal.
    const Vec3 far(0.4f, 1.5f, 3.0f);
    goal(far, 1.0f);
    pose();
    EXPECT_NEAR(glm::length(hand() - shoulder()), 1.1f, 2e-3f);
    EXPECT_GT(glm::dot(glm::normalize(hand() - shoulder()), glm::normalize(far - shoulder())), 0.999f);
    // Half weight: part of the way; no weight: the pose as it was.
    const Vec3 target(0.4f, 1.3f, 0.7f);
    goal(target, 0.5f);
    pose();
    EXPECT_GT(glm::length(hand() - target), 0.05f);
    EXPECT_LT(glm::length(hand() - target), glm::length(rest - target) - 0.05f);
    goal(target, 0.0f);
    pose();
    EXPECT_LT(glm::length(hand() - rest), 1e-4f) << "the last reach carried over";
}

TEST_F(ModelIk, RotationGoalTurnsTheHand) {
    const Quat palm_forward = math::euler(-90, 0, 0);
    goal(Vec3(0.4f, 1.3f, 0.7f), 1.0f);
    animator_->set_ik_rotation(AvatarIKGoal::RightHand, palm_forward);
    animator_->set_ik_rotation_weight(AvatarIKGoal::RightHand, 1.0f);
    pose();
    EXPECT_LT(math::angle_between(hand_->transform().rotation(), palm_forward), 0.5f);
    EXPECT_LT(glm::length(hand() - Vec3(0.4f, 1.3f, 0.7f)), 0.01f);
}

TEST_F(ModelIk, AModelWithoutTheChainIgnoresTheGoal) {
    hand_->set_name("Claw"); // no part called RightHand: there is no right-hand chain
    scene_.find("Model")->get_component<Model>()->rebind();
    pose();
    const Vec3 rest = hand();
    goal(Vec3(0.4f, 1.3f, 0.7f), 1.0f);
    pose();
    EXPECT_LT(glm::length(hand() - rest), 1e-5f);
}
