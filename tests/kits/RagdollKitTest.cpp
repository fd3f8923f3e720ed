// The ragdoll get-up script: limp parts fall under physics while the Animator stands still; coming
// back, the character stands where its hips lie, facing the way it gets up, picks the get-up by
// which way the hips face, and blends from the lying pose without a jump.
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/app/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/kits/RagdollGetUp.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Model.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

// Idle stands the hips 1 m up; each get-up starts lying and ends standing.
const char* const k_controller = R"({
  "parameters": [{"name": "GetUpFromBack", "type": "bool"}, {"name": "GetUpFromBelly", "type": "bool"}],
  "clips": {
    "Idle": {"length": 1, "loop": true, "pose": {"Hips": {"rotations": [{"time": 0, "euler": [0, 0, 0]}],
                                                           "positions": [{"time": 0, "value": [0, 1, 0]}]}}},
    "Back": {"length": 2, "pose": {"Hips": {"rotations": [{"time": 0, "euler": [-90, 0, 0]}, {"time": 2, "euler": [0, 0, 0]}],
                                            "positions": [{"time": 0, "value": [0, 0.2, 0]}, {"time": 2, "value": [0, 1, 0]}]}}},
    "Belly": {"length": 2, "pose": {"Hips": {"rotations": [{"time": 0, "euler": [90, 0, 0]}, {"time": 2, "euler": [0, 0, 0]}],
                                             "positions": [{"time": 0, "value": [0, 0.2, 0]}, {"time": 2, "value": [0, 1, 0]}]}}}
  },
  "layers": [{"states": [{"name": "Idle", "clip": "Idle"},
                         {"name": "GetUpFromBack", "clip": "Back", "transitions": [{"to": "Idle", "exit_time": 1}]},
                         {"name": "GetUpFromBelly", "clip": "Belly", "transitions": [{"to": "Idle", "exit_time": 1}]}],
              "any_state_transitions": [
                {"to": "GetUpFromBack", "conditions": [{"parameter": "GetUpFromBack"}]},
                {"to": "GetUpFromBelly", "conditions": [{"parameter": "GetUpFromBelly"}]}]}]
})";

// Each test gets its own Engine and a scene holding only a ground; build() then adds the character
// and points the fields below at it. Clock, scenes and collision matrix are reached through static
// calls, so SetUp resets them to keep one test's state out of the next.
class RagdollKit : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        Time::reset();
        SceneManager::reset();
        CollisionMatrix::reset();
        engine_ = std::make_unique<Engine>();
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("ragdoll"));
        scene_->begin();
        // The box is 1 m high and centred at -0.5, so its top is at y = 0 and heights in the tests
        // read as heights above the ground.
        GameObject& ground = object("Ground", Vec3(0, -0.5f, 0));
        ground.add_component<BoxCollider>().set_size(Vec3(100, 1, 100));
    }
    void TearDown() override {
        // The engine goes before the scenes it was stepping are reset.
        engine_.reset();
        SceneManager::reset();
        CollisionMatrix::reset();
    }
    // `at` is a world position even with a parent, since it is set after parenting: the Torso at
    // 1.3 sits 0.3 above the Hips at 1.0.
    GameObject& object(const std::string& name, Vec3 at = Vec3(0.0f), GameObject* parent = nullptr) {
        GameObject& g = scene_->create_object(name, parent ? &parent->transform() : nullptr);
        g.transform().set_position(at);
        return g;
    }
    // Steps 1/60 s frames until the game clock has advanced by `s`. The 1e-6 absorbs rounding, so
    // that 0.5 s is 30 frames and not 31. The loop ends only if Time::time() advances; with the
    // clock held at scale 0, count frames instead.
    void seconds(double s) {
        const double until = Time::time() + s - 1e-6;
        while (Time::time() < until) engine_->frame(1.0f / 60.0f);
    }
    /// A two-part character: hips and a torso joined above them, animated by the controller.
    void build() {
        root = &object("Character");
        std::string error;
        auto controller = AnimatorController::from_json(nlohmann::json::parse(k_controller), "getup", error);
        ASSERT_TRUE(controller) << error;
        animator = &root->add_component<Animator>();
        animator->set_controller(controller);
        GameObject& model = object("Model", Vec3(0.0f), root);
        model.add_component<Model>();
        // The name must match the "Hips" track in k_controller, and y = 1 is the height at which
        // the Idle clip holds them.
        hips = &object("Hips", Vec3(0, 1, 0), &model).add_component<Rigidbody>();
        hips->game_object().add_component<BoxCollider>().set_size(Vec3(0.4f, 0.2f, 0.2f));
        // Kinematic while animated, so gravity does not pull the parts away from the pose.
        hips->set_is_kinematic(true);
        torso = &object("Torso", Vec3(0, 1.3f, 0), &hips->game_object()).add_component<Rigidbody>();
        torso->game_object().add_component<BoxCollider>().set_size(Vec3(0.4f, 0.3f, 0.2f));
        torso->set_is_kinematic(true);
        CharacterJoint& j = torso->game_object().add_component<CharacterJoint>();
        j.connected_body = hips->self();
        // In the torso's own space: 1.3 - 0.15 = 1.15, the underside of its 0.3 m box and just
        // above the hips' top at 1.1.
        j.anchor = Vec3(0, -0.15f, 0);
        j.axis = Vec3(0, 1, 0);
        j.swing_axis = Vec3(0, 0, 1);
        getup = &root->add_component<RagdollGetUp>();
        getup->hips = hips->self();
        // The waits in the tests are chosen around this half second; change them together.
        getup->blend_time = 0.5f;
        seconds(0.2);
    }

    std::unique_ptr<Engine> engine_;
    Scene* scene_ = nullptr;
    // Not owned: these point into the scene and refer to the character of the latest build().
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    Rigidbody* hips = nullptr;
    Rigidbody* torso = nullptr;
    RagdollGetUp* getup = nullptr;
};

TEST_F(RagdollKit, LimpPartsFallWhileTheAnimatorStandsStill) {
    build();
    ASSERT_EQ(getup->parts().size(), 2u);
    EXPECT_NEAR(hips->transform().position().y, 1.0f, 1e-4f) << "animated: the Animator holds the hips up";
    getup->set_ragdolled(true);
    EXPECT_TRUE(getup->ragdolled());
    EXPECT_FALSE(animator->enabled());
    // Idle lasts 1 s, so an Animator still running would have moved well on from this value after
    // the 1.5 s below.
    const float idle_time = animator->get_current_state_info(0).normalized_time;
    seconds(1.5);
    for (Rigidbody* b : getup->parts()) EXPECT_FALSE(b->is_kinematic()) << b->name();
    EXPECT_LT(hips->transform().position().y, 0.4f) << "the body lies on the ground";
    EXPECT_FLOAT_EQ(animator->get_current_state_info(0).normalized_time, idle_time);
    // Limp again while limp changes nothing.
    getup->set_ragdolled(true);
    EXPECT_TRUE(getup->ragdolled());
}

// The hips' forward axis picks the get-up; the character stands where the hips lie, facing its
// feet from the back and its head from the belly (here both +x), and the parts blend from where
// they lay into the animation.
TEST_F(RagdollKit, GetUpByTheWayTheHipsFace) {
    // The pitch decides the side: -90 turns the hips' forward axis up (on the back), +90 turns it
    // down. The yaw of 90 then lays the head towards -x or +x, so feet from the back and head from
    // the belly both point to +x.
    struct Case {
        const char* what;
        Vec3 lying_euler;
        bool from_back;
    } cases[] = {
        {"on the back, head towards -x", Vec3(-90, 90, 0), true},
        {"on the belly, head towards +x", Vec3(90, 90, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        getup->set_ragdolled(true);
        seconds(0.1);
        const Vec3 lying(3.0f, 0.2f, -2.0f);
        hips->set_position(lying);
        hips->set_rotation(math::euler(c.lying_euler));
        // Clears the speed gained while falling for 0.1 s, which would carry the parts off the
        // pose just set.
        hips->set_velocity(Vec3(0.0f));
        torso->set_velocity(Vec3(0.0f));
        // The reference pose is read after this frame rather than taken from `lying`, because
        // gravity and the joint can shift the hips during it.
        engine_->frame(1.0f / 60.0f);
        const Vec3 hips_at = hips->transform().position();
        const Quat hips_turn = hips->transform().rotation();

        getup->set_ragdolled(false);
        EXPECT_FALSE(getup->ragdolled());
        EXPECT_TRUE(animator->enabled());
        EXPECT_EQ(animator->get_bool("GetUpFromBack"), c.from_back);
        EXPECT_EQ(animator->get_bool("GetUpFromBelly"), !c.from_back);
        EXPECT_EQ(getup->got_up_from_back(), c.from_back);
        // Only x and z are compared: the hips lie about 0.2 m up, a height the root need not
        // share.
        EXPECT_NEAR(root->transform().position().x, hips_at.x, 1e-3f);
        EXPECT_NEAR(root->transform().position().z, hips_at.z, 1e-3f);
        EXPECT_NEAR(glm::dot(root->transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-3f);
        for (Rigidbody* b : getup->parts()) EXPECT_TRUE(b->is_kinematic()) << b->name();
        // The root has just moved about 3.6 m from the origin with the hips below it, so they stay
        // put only if that move is made up for.
        EXPECT_NEAR(glm::length(hips->transform().position() - hips_at), 0.0f, 1e-3f) << "no jump";

        engine_->frame(1.0f / 60.0f);
        EXPECT_TRUE(
            animator->get_current_state_info(0).is_name(c.from_back ? "GetUpFromBack" : "GetUpFromBelly"));
        // One frame is 1/30 of the 0.5 s blend. A snap to the upright Idle pose would be 90
        // degrees off.
        EXPECT_LT(math::angle_between(hips->transform().rotation(), hips_turn), 15.0f)
            << "the first frame of the blend is still the lying pose";
        seconds(0.6);
        EXPECT_FALSE(getup->blending());
        EXPECT_FALSE(animator->get_bool("GetUpFromBack")) << "the request is cleared once the blend is done";
        EXPECT_FALSE(animator->get_bool("GetUpFromBelly"));
        // With the 0.6 s above this outlasts the 2 s get-up clip, whose exit leads to Idle. A
        // request still set would fire the any-state transition again.
        seconds(2.0);
        EXPECT_TRUE(animator->get_current_state_info(0).is_name("Idle"))
            << "played through, not entered again";
        EXPECT_NEAR(hips->transform().position().y, 1.0f, 1e-3f) << "standing";
        EXPECT_NEAR(glm::dot(hips->transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-3f);
        // Getting up again while standing does nothing.
        getup->set_ragdolled(false);
        EXPECT_FALSE(getup->blending());
        // The next case builds a second character in the same scene, so this one is switched off
        // to keep out of its way.
        root->set_active(false);
    }
}

// Time scale 0 holds the blend.
TEST_F(RagdollKit, PausedBlendHolds) {
    build();
    getup->set_ragdolled(true);
    seconds(1.0);
    getup->set_ragdolled(false);
    seconds(0.2);
    Time::set_time_scale(0.0f);
    // 120 frames are 2 s of real frame time, four times the blend, so a blend that ignored the
    // time scale would be over.
    for (int i = 0; i < 120; ++i) engine_->frame(1.0f / 60.0f);
    EXPECT_TRUE(getup->blending());
    Time::set_time_scale(1.0f);
    // 0.2 s before the pause and 0.4 s now exceed 0.5 s, while 0.4 s alone would not: the blend
    // has to resume where it stopped, not start over.
    seconds(0.4);
    EXPECT_FALSE(getup->blending());
}

} // namespace
