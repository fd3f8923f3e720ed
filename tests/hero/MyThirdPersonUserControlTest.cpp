// Hero input: the jump latch across frame and step rates, the crouch toggle, the move vector in
// both modes, the combat selector, and MyButton's frame rules.
#include "HeroWorld.h"

#include "hero/MyButton.h"

#include <cmath>

namespace {
// Drops the camera's tilt and restores length 1. The camera must not look straight up or down,
// since the remaining vector would then have no length to normalise.
Vec3 flat_forward(const GameObject& cam) {
    Vec3 f = cam.transform().forward();
    f.y = 0.0f;
    return glm::normalize(f);
}
} // namespace

TEST(MyThirdPersonUserControl, JumpTapInAFrameWithoutAStepJumpsAtTheNextStep) {
    HeroWorld w;
    w.settle();
    tap_button("Jump");
    w.frame(0.0f); // no physics step in this frame
    EXPECT_TRUE(w.input().jump_latched());
    // With no step run, the tap is held in the latch and the body has not moved yet.
    EXPECT_LT(std::fabs(w.body().velocity().y), 0.5f);
    tap_button("Jump"); // a second tap before the step adds nothing
    w.frame(0.0f);
    w.frame(0.02f); // exactly one step
    EXPECT_FALSE(w.input().jump_latched());
    // The step both takes the latch and launches the hero, so two taps before it still give a
    // single jump.
    EXPECT_GT(w.body().velocity().y, 10.0f);
}

TEST(MyThirdPersonUserControl, JumpTapInAFrameOfSeveralStepsJumpsOnceAndNotAgainOnLanding) {
    HeroWorld w;
    w.settle();
    tap_button("Jump");
    w.frame(0.1f); // the press is read after this frame's steps...
    EXPECT_TRUE(w.input().jump_latched());
    w.frame(0.1f); // ...and taken by the first of the next frame's five steps
    EXPECT_FALSE(w.input().jump_latched());
    // The limit is lower than after a single step because gravity has slowed the rise during the
    // other four steps of the frame.
    EXPECT_GT(w.body().velocity().y, 5.0f);
    w.seconds(2.0f); // up and down again
    ASSERT_TRUE(w.character().m_IsGrounded);
    // A jump left over from the first tap would show as height in these 60 frames, even if it
    // began some time after landing.
    float highest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        w.frame();
        highest = std::max(highest, w.hero().transform().position().y);
    }
    EXPECT_LT(highest, 0.05f) << "the latch must be spent by the first step";
}

// The toggle must flip exactly once per press: a press lost in a frame with no step, or counted in
// both steps of a longer one, would leave it in the wrong state.
TEST(MyThirdPersonUserControl, CrouchPressTogglesOncePerPressWhateverTheStepsOfItsFrame) {
    // Frame lengths of the press: a frame with no step, one step, two steps.
    for (float dt : {0.0f, 0.02f, 0.04f}) {
        SCOPED_TRACE(dt);
        HeroWorld w;
        w.settle();
        const float standing = w.capsule().height();
        tap_button("Crouch");
        w.frame(dt);
        // Adds a step after the press has been read, so the motor has acted on the toggle for
        // every length of the press frame.
        w.frame(0.02f);
        EXPECT_TRUE(w.input().crouch_on());
        EXPECT_FLOAT_EQ(w.capsule().height(), standing * 0.5f);
        // The crouch must hold for 0.3 s without the button before the second press ends it.
        w.seconds(0.3f);
        tap_button("Crouch");
        w.frame(dt);
        w.frame(0.02f);
        EXPECT_FALSE(w.input().crouch_on());
        EXPECT_FLOAT_EQ(w.capsule().height(), standing);
    }
}

// A full stick gives a move of length 0.75, and Sprint gives the full 1.0. Both lie level along
// the camera's forward.
TEST(MyThirdPersonUserControl, AdventureMoveFollowsTheFlattenedCameraForward) {
    HeroWorld w(true, 30.0f);
    w.settle();
    const Vec3 forward = flat_forward(*w.camera());

    VirtualInput::set_axis("Vertical", 1.0f); // full forward walk
    w.frame(0.02f);
    EXPECT_NEAR(glm::length(w.input().move_command()), 0.75f, 1e-4f);
    EXPECT_NEAR(glm::dot(glm::normalize(w.input().move_command()), forward), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(w.input().move_command().y, 0.0f);

    VirtualInput::set_axis("Vertical", 0.0f); // stick released, sprint held
    // Sprint needs no stick: with both axes at zero it alone moves the hero forward, so the move
    // equals the unit forward vector.
    VirtualInput::set_button("Sprint", true);
    w.frame(0.02f);
    const Vec3 m = w.input().move_command();
    EXPECT_NEAR(m.x, forward.x, 1e-5f);
    EXPECT_NEAR(m.y, 0.0f, 1e-5f);
    EXPECT_NEAR(m.z, forward.z, 1e-5f);
}

TEST(MyThirdPersonUserControl, AdventureWithoutCameraUsesWorldAxesAndWarnsOnce) {
    HeroWorld w(false);
    w.settle();
    // Settling runs before this count, so exactly one message shows that the warning is not
    // repeated while the camera stays absent.
    EXPECT_EQ(Log::count("Warning: no main camera found. Third person character needs a Camera tagged "
                         "\"MainCamera\", for camera-relative controls."),
              1u);
    // Without a camera, Horizontal maps to world x at 0.75 and Sprint to world z at 1.0.
    VirtualInput::set_axis("Horizontal", 1.0f);
    w.frame(0.02f);
    EXPECT_NEAR(w.input().move_command().x, 0.75f, 1e-5f);
    EXPECT_NEAR(w.input().move_command().z, 0.0f, 1e-5f);
    VirtualInput::set_axis("Horizontal", 0.0f);
    VirtualInput::set_button("Sprint", true);
    w.frame(0.02f);
    EXPECT_NEAR(w.input().move_command().z, 1.0f, 1e-5f);
}

TEST(MyThirdPersonUserControl, CombatMoveIsInWorldAxesWhereverTheCameraLooks) {
    for (float heading : {0.0f, 90.0f, 200.0f}) {
        SCOPED_TRACE(heading);
        HeroWorld w(true, heading);
        w.settle();
        w.input().Arm(1);
        w.frame(0.0f); // the mode follows in the next frame's update
        VirtualInput::set_axis("Horizontal", 1.0f);
        w.frame(0.02f);
        const Vec3 m = w.input().move_command();
        // Full stick gives 0.5 here against 0.75 in adventure mode, and the same vector is
        // expected for all three camera headings.
        EXPECT_FLOAT_EQ(m.x, 0.5f);
        EXPECT_FLOAT_EQ(m.y, 0.0f);
        EXPECT_FLOAT_EQ(m.z, 0.0f);
    }
}

TEST(MyThirdPersonUserControl, ArmSelectsTheMotorModeOnTheNextFrame) {
    struct Case {
        int arm;
        CharaterModes mode;
        int armed;
    };
    HeroWorld w;
    w.settle();
    // The cases share one world and alternate between the modes, so each call has to cause a
    // switch. Any positive value arms the motor as 1, so 2 gives 1, while 0 and -1 both give 0.
    for (Case c : {Case{2, CharaterModes::Combat, 1}, Case{0, CharaterModes::Adventure, 0},
                   Case{1, CharaterModes::Combat, 1}, Case{-1, CharaterModes::Adventure, 0}}) {
        SCOPED_TRACE(c.arm);
        w.input().Arm(c.arm);
        // The input keeps the raw value at once. The motor's mode and its own armed value follow
        // in the next frame.
        EXPECT_EQ(w.input().armed, c.arm);
        w.frame();
        EXPECT_EQ(w.character().CharacterMode, c.mode);
        EXPECT_EQ(w.character().armed, c.armed);
    }
}

TEST(MyButton, ReportsDownAndUpInTheFrameAfterTheirEvents) {
    reset_hero_statics();
    Engine engine;
    Scene scene;
    scene.begin();
    MyButton& b = scene.create_object("Btn").add_component<MyButton>();
    EXPECT_FALSE(b.GetButton());
    EXPECT_FALSE(b.GetButtonDown());
    EXPECT_FALSE(b.GetButtonUp());

    while (Time::frame_count() < 100) engine.frame(k_frame);
    b.on_pointer_down(PointerEvent{});
    // The event stores the current frame number. GetButton answers from this moment, but
    // GetButtonDown is true only in the following frame, 101, so it reads the same wherever in
    // frame 100 the event came.
    EXPECT_EQ(b.lastPressed, 100);
    EXPECT_TRUE(b.GetButton());
    EXPECT_FALSE(b.GetButtonDown());
    engine.frame(k_frame); // 101
    EXPECT_TRUE(b.GetButtonDown());
    EXPECT_TRUE(b.GetButton());
    EXPECT_FALSE(b.GetButtonUp());
    engine.frame(k_frame); // 102
    EXPECT_FALSE(b.GetButtonDown());
    EXPECT_TRUE(b.GetButton());

    b.on_pointer_up(PointerEvent{});
    // Release follows the same rule: stored in frame 102, reported by GetButtonUp in 103 only.
    EXPECT_EQ(b.LastReleased, 102);
    EXPECT_FALSE(b.GetButton());
    EXPECT_FALSE(b.GetButtonUp());
    engine.frame(k_frame); // 103
    EXPECT_TRUE(b.GetButtonUp());
    engine.frame(k_frame);
    EXPECT_FALSE(b.GetButtonUp());
    EXPECT_FALSE(b.GetButtonDown());
}

TEST(MyThirdPersonUserControl, KickTapIsNotLostToAFrameWithoutAStep) {
    HeroWorld w;
    w.settle();
    // The collider serves as the sign that the kick has reached a physics step: it is off before
    // the tap and goes on with the first step.
    BoxCollider& kick = *w.character().kickCollider;
    ASSERT_FALSE(kick.enabled());
    tap_button("kick");
    w.frame(0.0f); // read in this frame, which has no step
    w.frame(0.0f); // nor this one
    // The request survives both frames without a step, waiting in the motor.
    EXPECT_TRUE(w.character().kick);
    w.frame(0.02f);
    EXPECT_TRUE(kick.enabled());
    w.frame(0.02f);
    EXPECT_FALSE(w.character().kick) << "one kick per tap";
    // The animator may still be blending into the kick, in which case the kick is the next state
    // and not the current one.
    EXPECT_TRUE(w.animator().get_current_state_info(0).is_name("KB_p_MidKickFront_R") ||
                w.animator().get_next_state_info(0).is_name("KB_p_MidKickFront_R"));
}

TEST(MyButton, ItsQueriesAreCallableByNameForScenesToWire) {
    reset_hero_statics();
    Engine engine;
    Scene scene;
    scene.begin();
    // Held as the base type, so the calls can only reach the button's queries through their names.
    Component& b = scene.create_object("Btn").add_component<MyButton>();
    for (const char* name : {"GetButton", "GetButtonDown", "GetButtonUp"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(b.call(name));
    }
    EXPECT_FALSE(b.call("GetButtonHeld")) << "only the real names";
}
