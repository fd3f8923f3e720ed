// The locomotion script: the three floats follow the request with damping (speed clamped to 0..1,
// the turn in degrees and its rate), and a turn that plays keeps the angle it started with.
#include "tests/kits/TrafficWorld.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/kits/Locomotion.h"

#include <nlohmann/json.hpp>

namespace {
/// A walk controller with the five states, whose turn on the spot lasts two seconds.
std::shared_ptr<AnimatorController> walk_controller() {
    const nlohmann::json j = nlohmann::json::parse(R"({
      "parameters": [{"name": "Speed", "type": "float"}, {"name": "AngularSpeed", "type": "float"},
                     {"name": "Direction", "type": "float"}],
      "clips": {"Still": {"length": 2.0, "loop": false}},
      "layers": [{"states": [{"name": "Locomotion", "default_state": "Idle", "states": [
        {"name": "Idle", "clip": "Still", "transitions": [
          {"to": "TurnOnSpot", "conditions": [{"parameter": "Direction", "mode": "greater", "threshold": 30}]}]},
        {"name": "TurnOnSpot", "clip": "Still", "transitions": [{"to": "Idle", "exit_time": 1.0}]},
        {"name": "PlantNTurnLeft", "clip": "Still"}, {"name": "PlantNTurnRight", "clip": "Still"},
        {"name": "WalkRun", "clip": "Still"}]}]}]})");
    std::string error;
    auto c = AnimatorController::from_json(j, "walk", error);
    EXPECT_TRUE(c) << error;
    return c;
}

class LocomotionTest : public TrafficWorld {
  protected:
    void SetUp() override {
        TrafficWorld::SetUp();
        animator_ = &scene().create_object("Walker").add_component<Animator>();
        animator_->set_controller(walk_controller());
        locomotion_ = std::make_unique<Locomotion>(*animator_);
    }
    /// `seconds` of frames, each asking for `speed` and `direction`.
    void walk(float speed, float direction, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            frames(1);
            locomotion_->update(speed, direction);
        }
    }
    Animator* animator_ = nullptr;
    std::unique_ptr<Locomotion> locomotion_;
};
} // namespace

TEST_F(LocomotionTest, TheFloatsSettleOnTheRequestWithTheSpeedClampedAndTheRateFromTheTurn) {
    struct Case {
        float speed, direction;
        float expected_speed;
    };
    for (Case c : {Case{0.5f, 20.0f, 0.5f}, Case{1.7f, -20.0f, 1.0f}, Case{-0.4f, 10.0f, 0.0f}}) {
        walk(c.speed, c.direction, 1.5f);
        EXPECT_NEAR(animator_->get_float("Speed"), c.expected_speed, 0.01f) << c.speed;
        EXPECT_NEAR(animator_->get_float("Direction"), c.direction, 0.05f) << c.direction;
        EXPECT_NEAR(animator_->get_float("AngularSpeed"), c.direction / locomotion_->direction_response_time,
                    0.2f);
    }
    // Damped: one frame after a new request the speed has moved only part of the way.
    walk(0.0f, 0.0f, 1.5f);
    walk(1.0f, 0.0f, 0.02f);
    EXPECT_GT(animator_->get_float("Speed"), 0.0f);
    EXPECT_LT(animator_->get_float("Speed"), 0.5f);
}

TEST_F(LocomotionTest, ATurnOnTheSpotKeepsItsAngleUntilItHasPlayed) {
    walk(0.0f, 60.0f, 0.5f);
    ASSERT_TRUE(animator_->get_current_state_info(0).is_name("Locomotion.TurnOnSpot"));
    EXPECT_TRUE(locomotion_->turning());
    const float angle = animator_->get_float("Direction");
    walk(0.0f, -10.0f, 0.5f); // asked to turn the other way while the turn plays
    EXPECT_FLOAT_EQ(animator_->get_float("Direction"), angle);
    EXPECT_LT(std::abs(animator_->get_float("AngularSpeed")),
              0.6f * 60.0f / locomotion_->direction_response_time)
        << "the rate eases off during the turn";
    walk(0.0f, -10.0f, 2.0f); // the turn has played: the request counts again
    EXPECT_FALSE(locomotion_->turning());
    EXPECT_NEAR(animator_->get_float("Direction"), -10.0f, 0.5f);
}
