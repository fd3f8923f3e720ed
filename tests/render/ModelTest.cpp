// A model's named parts follow the pose source; debug lines live for one frame.
#include "platform/render/Model.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/FixedPose.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

namespace {
// Each model test builds a small object tree, calls RenderWorld::animate by hand and compares the
// parts' local rotations with the expected ones through angle_to. The pose comes from a FixedPose
// with set joints or from an Animator evaluated beforehand. The last test runs whole engine frames
// instead and counts the lines held by DebugDraw.
float angle_to(const Transform& t, Quat q) {
    return math::angle_between(t.local_rotation(), q);
}

TEST(Model, NamedPartsTakeThePoseAndOthersAreLeftToGameCode) {
    Scene scene;
    scene.begin();
    auto& root = scene.create_object("figure");
    auto& arm = scene.create_object("Arm", &root.transform());
    auto& hand = scene.create_object("Hand", &arm.transform());
    const Quat arm_rest = math::euler(0, 0, 10);
    arm.transform().set_local_rotation(arm_rest);
    arm.transform().set_local_position(Vec3(1, 2, 0));
    root.add_component<Model>();
    auto& pose = root.add_component<FixedPose>();
    pose.joints = {{"Arm", math::euler(-60, 0, 0)}, {"Hand", math::euler(0, 30, 0)}};

    RenderWorld& w = scene.extension<RenderWorld>();
    for (int frame = 0; frame < 2; ++frame) { // posed from rest each frame, never added up
        // The joint replaces the arm's 10 degree rest rotation and leaves its position alone. If
        // each pass turned the arm further from where it stood, the second would end at -120
        // degrees and fail.
        w.animate(scene, 0.016f);
        EXPECT_LT(angle_to(arm.transform(), math::euler(-60, 0, 0)), 0.01f);
        EXPECT_LT(angle_to(hand.transform(), math::euler(0, 30, 0)), 0.01f);
        EXPECT_EQ(arm.transform().local_position(), Vec3(1, 2, 0));
    }
    pose.joints = {{"Hand", math::euler(0, 30, 0)}}; // the arm is no longer named: code aims it
    // This rotation differs from both the rest pose and the earlier -60 degrees, so the check
    // below fails if animate puts either of them back on a part that has lost its joint.
    arm.transform().set_local_rotation(arm_rest * math::euler(0, 45, 0));
    w.animate(scene, 0.016f);
    EXPECT_LT(angle_to(arm.transform(), arm_rest * math::euler(0, 45, 0)), 0.01f);
}

TEST(Model, FollowsTheAnimatorsPoseRotationAndPosition) {
    // One layer with one state plays a one-second clip. Halfway between its two keys the arm is
    // turned 45 degrees about x and stands at y = 2, midway between 1 and 3.
    const nlohmann::json j = {
        {"clips",
         {{"swing",
           {{"length", 1.0},
            {"loop", false},
            {"pose",
             {{"Arm",
               {{"rotations", {{{"time", 0}, {"euler", {0, 0, 0}}}, {{"time", 1}, {"euler", {90, 0, 0}}}}},
                {"positions",
                 {{{"time", 0}, {"value", {0, 1, 0}}}, {{"time", 1}, {"value", {0, 3, 0}}}}}}}}}}}}},
        {"layers", {{{"states", {{{"name", "Swing"}, {"clip", "swing"}}}}}}}};
    std::string error;
    auto controller = AnimatorController::from_json(j, "test", error);
    ASSERT_TRUE(controller) << error;

    Scene scene;
    scene.begin();
    auto& actor = scene.create_object("actor");
    auto& arm = scene.create_object("Arm", &actor.transform());
    auto& animator = actor.add_component<Animator>();
    animator.set_controller(controller);
    actor.add_component<Model>();
    // The animator has to be evaluated first, as animate only carries its pose over to the parts.
    // Were animate to advance the clip by its own 0.5 s as well, the arm would reach 90 degrees
    // and y = 3.
    animator.evaluate(0.5f);
    scene.extension<RenderWorld>().animate(scene, 0.5f);
    EXPECT_LT(angle_to(arm.transform(), math::euler(45, 0, 0)), 0.5f);
    EXPECT_NEAR(arm.transform().local_position().y, 2.0f, 1e-3f);
}

TEST(Model, PoseSourceIsFoundOnAParentAndAnInactiveModelIsLeftAlone) {
    Scene scene;
    scene.begin();
    auto& actor = scene.create_object("actor");
    auto& pose = actor.add_component<FixedPose>();
    pose.joints = {{"Leg", math::euler(20, 0, 0)}};
    auto& body = scene.create_object("body", &actor.transform());
    auto& leg = scene.create_object("Leg", &body.transform());
    body.add_component<Model>();
    RenderWorld& w = scene.extension<RenderWorld>();
    w.animate(scene, 0.016f);
    EXPECT_LT(angle_to(leg.transform(), math::euler(20, 0, 0)), 0.01f);

    // The leg still holds 20 degrees from the pass above. Setting it back first makes a write by
    // the inactive model visible.
    leg.transform().set_local_rotation(math::identity());
    body.set_active(false);
    w.animate(scene, 0.016f);
    EXPECT_LT(angle_to(leg.transform(), math::identity()), 0.01f);
}

TEST(DebugDraw, LinesLastOneFrame) {
    // Registering comes before the reset so that the reset can reach the render statics, and lines
    // left by an earlier test do not add to the count.
    register_render_statics();
    StaticRegistry::reset_all();
    Engine engine;
    engine.frame(1.0f / 60.0f);
    DebugDraw::line(Vec3(0), Vec3(1));
    DebugDraw::box(Vec3(0), Vec3(1));
    EXPECT_EQ(DebugDraw::lines().size(), 13u); // one line and a box's twelve edges
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(DebugDraw::lines().empty());
}
} // namespace
