// Hero motor: move clamping, jump permission, the ground ray while airborne, crouching under a
// ceiling, combat heading, playback speed, death, and resting on a box's edge.
#include "HeroWorld.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

#include <cmath>

// Each move is limited to length 1 first, and forward and turn are read from the result. (2, 0, 2)
// has length 2.83 and becomes (0.7071, 0, 0.7071), which gives forward 0.7071 and a turn of 45
// degrees, 0.7854 radians. (0, 0, 0.5) is already short enough and keeps its 0.5, so a short move
// is not stretched to full length.
TEST(MyThirdPersonCharacter, AdventureMoveLongerThanOneIsClampedBeforeTurnAndForward) {
    struct Case {
        Vec3 move;
        float forward;
        float turn; // radians
    };
    HeroWorld w;
    w.settle();
    for (Case c : {Case{{0, 0, 2}, 1.0f, 0.0f}, Case{{0, 0, 0.5f}, 0.5f, 0.0f},
                   Case{{2, 0, 2}, 0.70711f, 0.78540f}, Case{{0, 0, -3}, -1.0f, 3.14159f}}) {
        SCOPED_TRACE(c.forward);
        // Facing along world z makes the world-space move read directly as forward and turn,
        // whatever an earlier case did to the rotation.
        w.hero().transform().set_rotation(math::identity());
        w.character().Move(c.move, false, false);
        EXPECT_NEAR(w.character().m_ForwardAmount, c.forward, 1e-4f);
        // The move straight back lies at pi or minus pi, and either sign is right, so only the
        // size of the turn is compared.
        EXPECT_NEAR(std::fabs(w.character().m_TurnAmount), c.turn, 1e-4f);
    }
}

TEST(MyThirdPersonCharacter, JumpsOnlyUncrouchedFromGroundedOrMovement) {
    struct Case {
        const char* state;
        bool crouch;
        bool jumps;
    };
    // The two Grounded rows differ only in the crouch flag, so the third row shows that crouching
    // alone refuses a jump the state would allow.
    for (Case c : {Case{"Grounded", false, true}, Case{"Movement", false, true},
                   Case{"Grounded", true, false}, Case{"KB_p_MidKickFront_R", false, false},
                   Case{"Crouching", false, false}, Case{"TankThrow", false, false}}) {
        SCOPED_TRACE(std::string(c.state) + (c.crouch ? " crouching" : ""));
        // A fresh world for each case keeps the velocity and grounded flag of one jump out of the
        // next case.
        HeroWorld w;
        w.settle();
        ASSERT_TRUE(w.animator().play(c.state, 0));
        w.character().Move(Vec3(0.0f), c.crouch, true);
        // No frame runs between Move and these checks: the upward speed and the cleared grounded
        // flag must both come from the Move call itself.
        EXPECT_EQ(w.body().velocity().y > 10.0f, c.jumps);
        EXPECT_EQ(w.character().m_IsGrounded, !c.jumps);
    }
}

TEST(MyThirdPersonCharacter, GroundRayIsShortWhileRisingAndBackWhileFalling) {
    HeroWorld w;
    w.settle();
    // Read before the jump, because the distance is compared again during the fall and after
    // landing.
    const float original = w.character().m_OrigGroundCheckDistance;
    tap_button("Jump");
    // A frame of zero length only latches the tap, so the jump itself falls in the first step of
    // the loop.
    w.frame(0.0f);
    bool rose = false, fell = false;
    // The hero may still count as grounded when the loop starts, so landing ends it only after a
    // fall has been seen. 150 steps of 0.02 s allow 3 s for the whole jump.
    for (int i = 0; i < 150 && !(fell && w.character().m_IsGrounded); ++i) {
        const float vy = w.body().velocity().y; // the speed the next step's Move sees
        w.frame(0.02f);
        if (w.character().m_IsGrounded) continue;
        // Speeds between -0.5 and 0.5 are left unchecked: near the top of the jump the rising and
        // falling cases are too close to tell apart reliably.
        if (vy > 0.5f) {
            rose = true;
            EXPECT_FLOAT_EQ(w.character().m_GroundCheckDistance, 0.01f) << "step " << i;
        } else if (vy < -0.5f) {
            fell = true;
            EXPECT_FLOAT_EQ(w.character().m_GroundCheckDistance, original) << "step " << i;
        }
    }
    // Without these two flags the test would pass even if the hero never left the ground, since
    // the checks in the loop would not run.
    EXPECT_TRUE(rose);
    EXPECT_TRUE(fell);
    w.seconds(0.3f);
    EXPECT_TRUE(w.character().m_IsGrounded);
    EXPECT_FLOAT_EQ(w.character().m_GroundCheckDistance, original);
    EXPECT_LT(std::fabs(w.hero().transform().position().y), 0.05f);
}

TEST(MyThirdPersonCharacter, StaysCrouchedUnderAHeadLayerCeilingUntilItIsGone) {
    HeroWorld w;
    w.settle();
    const float standing = w.capsule().height();
    tap_button("Crouch");
    w.seconds(0.2f);
    ASSERT_TRUE(w.character().m_Crouching);

    // The ceiling is added only after the hero has crouched. Its centre at 3.7 m and thickness of
    // 0.5 m put its underside at 3.45 m.
    GameObject& ceiling = w.scene().create_object("Ceiling");
    ceiling.set_layer(k_head_layer);
    ceiling.transform().set_position(Vec3(0.0f, 3.7f, 0.0f));
    ceiling.add_component<BoxCollider>().set_size(Vec3(10.0f, 0.5f, 10.0f));
    tap_button("Crouch"); // crouch released under the ceiling
    w.seconds(0.5f);
    // The player's toggle and the motor's crouch are separate states: the toggle is already off,
    // while the motor holds the capsule at half height and keeps the animator flag set.
    EXPECT_FALSE(w.input().crouch_on());
    EXPECT_TRUE(w.character().m_Crouching);
    EXPECT_FLOAT_EQ(w.capsule().height(), standing * 0.5f);
    EXPECT_TRUE(w.animator().get_bool("Crouch"));

    ceiling.set_active(false);
    // One step is enough to stand up again, with no further press, because the toggle was already
    // off.
    w.frame(0.02f);
    EXPECT_FALSE(w.character().m_Crouching);
    EXPECT_FLOAT_EQ(w.capsule().height(), standing);
    EXPECT_FALSE(w.animator().get_bool("Crouch"));
}

// Each step turns the hero by the remaining angle times 0.02 times 6, that is 12 percent of it.
// From heading 0 towards 90 the turns are 10.8, then 9.504, then about 8.364 degrees, so the
// heading approaches the camera's without passing it.
TEST(MyThirdPersonCharacter, CombatHeadingFollowsTheCameraBySixTimesTheStep) {
    HeroWorld w(true, 90.0f);
    w.settle();
    w.character().Camera_ = Ref<GameObject>(w.camera());
    w.input().Arm(1);
    // Lets the motor take up the combat mode before the starting heading is read, without spending
    // a physics step.
    w.frame(0.0f);
    float expected = w.character().heading();
    for (int step = 0; step < 3; ++step) {
        const float turn = math::delta_angle(expected, 90.0f) * 0.02f * 6.0f;
        // The expected heading builds on its own earlier value and not on the hero's, so an error
        // in one step is carried into the later comparisons.
        expected += turn;
        w.frame(0.02f);
        EXPECT_NEAR(w.character().heading(), expected, 0.01f) << "step " << step;
        // m_Yaw holds the degrees turned in this one step, not a rate per second.
        EXPECT_NEAR(w.character().m_Yaw, turn, 0.01f);
        EXPECT_FLOAT_EQ(w.animator().get_float("Yaw"), w.character().m_Yaw);
    }
}

TEST(MyThirdPersonCharacter, PlaybackSpeedUsesTheMultiplierOnlyWhileMovingOnTheGround) {
    HeroWorld w;
    // Set before settling, so the first check shows that a standing hero plays at 1.0 even with a
    // multiplier of 1.5 in place.
    w.character().m_AnimSpeedMultiplier = 1.5f;
    w.settle();
    EXPECT_FLOAT_EQ(w.animator().speed(), 1.0f);
    VirtualInput::set_axis("Vertical", 1.0f);
    w.frame(0.02f);
    EXPECT_FLOAT_EQ(w.animator().speed(), 1.5f);
    VirtualInput::set_axis("Vertical", 0.0f);
    w.frame(0.02f);
    EXPECT_FLOAT_EQ(w.animator().speed(), 1.0f);
}

TEST(MyThirdPersonCharacter, DieStopsInputAndMotionAndFailsTheLevelThreeSecondsLater) {
    HeroWorld w;
    GameObject& flow = w.scene().create_object("GameManager");
    GameObject& controls = w.scene().create_object("Controls");
    GameManager& gm = flow.add_component<GameManager>();
    gm.Controls = Ref<GameObject>(&controls);
    w.settle();

    // The dead flag is read before the next frame because that frame removes the character
    // component. From there on the test uses only the hero object, its animator and the controls.
    w.character().die();
    EXPECT_TRUE(w.character().dead);
    w.frame();
    EXPECT_EQ(w.hero().get_component<MyThirdPersonUserControl>(), nullptr);
    EXPECT_EQ(w.hero().get_component<MyThirdPersonCharacter>(), nullptr);

    // Full stick after death: if anything still read the input, the hero would walk away from the
    // recorded position.
    VirtualInput::set_axis("Vertical", 1.0f);
    const Vec3 at = w.hero().transform().position();
    // 2.8 s stays short of the 3 s delay, and the further 0.4 s below takes the total to about 3.2
    // s, past it.
    w.seconds(2.8f);
    EXPECT_TRUE(w.animator().get_current_state_info(0).is_name("Dead"));
    EXPECT_LT(glm::length(w.hero().transform().position() - at), 0.2f) << "no Move after death";
    EXPECT_TRUE(controls.active_self()) << "the failure sequence waits 3 s";
    w.seconds(0.4f);
    EXPECT_FALSE(controls.active_self()) << "OnFail ran";
}

TEST(MyThirdPersonCharacter, RootMotionCarriesTheBodyOnceInTheTankThrowAndNotAfterDeath) {
    // The tank throw's clip moves the hero 2.6 m forward over its 2 s.
    {
        HeroWorld w;
        w.settle();
        const Vec3 from = w.hero().transform().position();
        w.character().Tank_roller();
        w.frame();
        // The first 30 frames run whatever the state is, so the animator has time to enter
        // TankThrow before its name can end the loop. The limit of 400 stops a state that never
        // ends.
        for (int i = 0; i < 400 && (i < 30 || w.animator().get_current_state_info(0).is_name("TankThrow"));
             ++i)
            w.frame();
        // The extra second would expose motion that goes on after the throw has finished.
        w.seconds(1.0f);
        const Vec3 moved = w.hero().transform().position() - from;
        // Motion applied twice would give about 5.2 m and none would give 0, both far outside the
        // tolerance of 0.25 m.
        EXPECT_NEAR(glm::length(moved), 2.6f, 0.25f) << "the clip's motion, once";
        // The length alone would also accept a throw that moves the hero backwards.
        EXPECT_GT(glm::dot(moved, w.hero().transform().forward()), 0.0f);
    }
    // Killed while walking at full speed: the death's own motion (none) carries the body.
    {
        HeroWorld w;
        w.scene().create_object("GameManager").add_component<GameManager>();
        w.settle();
        VirtualInput::set_axis("Vertical", 1.0f);
        w.seconds(1.5f);
        // A hero who was not moving would pass the slide check for nothing. Keeping 3 m/s for 3 s
        // would carry him 9 m, against the 0.5 m allowed.
        ASSERT_GT(glm::length(w.body().velocity()), 3.0f) << "walking";
        const Vec3 at = w.hero().transform().position();
        w.character().die();
        w.seconds(3.0f);
        EXPECT_LT(glm::length(w.hero().transform().position() - at), 0.5f) << "no slide after death";
    }
}

TEST(MyThirdPersonCharacter, RestingOnABoxsEdgeBesideTheRayIsGroundedAndWalksOff) {
    // A box 1.8 m high whose edge runs along x = 1. On the default layer (a wreck, a prop) the feet'
    // centre, where the ray starts, is just beyond the edge, so only the capsule's rounded bottom
    // rests on it; on the cars' layer (not ground to the ray) the hero stands on its top.
    struct Case {
        const char* what;
        int layer;
        float beyond; // metres from the edge to the feet' centre, outwards
    };
    // The box spans x from 1 to 5, so the feet start at x = 0.85, 0.6 and 1.5. Only the last is
    // over the box, and there the layer makes the ray miss.
    for (const Case c : {Case{"a wreck's edge", 0, 0.15f}, Case{"a wreck's edge, farther out", 0, 0.4f},
                         Case{"a car's roof", 11, -0.5f}}) {
        SCOPED_TRACE(c.what);
        HeroWorld w;
        GameObject& box = w.scene().create_object("Box");
        box.set_layer(c.layer);
        box.transform().set_position(Vec3(3.0f, 0.9f, 0.0f));
        box.add_component<BoxCollider>().set_size(Vec3(4.0f, 1.8f, 4.0f));
        // The feet start 0.1 m above the box's top at 1.8 m, so the hero drops onto it.
        w.hero().transform().set_position(Vec3(1.0f - c.beyond, 1.9f, 0.0f));
        w.settle();
        // The ray starts 0.1 m above the feet and is 1 m long, so it ends 0.9 m below them, short
        // of the street. Were it to hit, the grounded checks below would prove nothing about the
        // capsule's own contact.
        ASSERT_FALSE(Physics::raycast(w.hero().transform().position() + math::k_up * 0.1f, -math::k_up, 1.0f,
                                      w.character().GroundLayer))
            << "the ground ray misses";
        w.seconds(1.0f);
        // The limit is below the top at 1.8 m because a rounded bottom resting beside an edge sits
        // a little lower than on the flat.
        ASSERT_GT(w.hero().transform().position().y, 1.5f) << "the capsule rests on the box";
        EXPECT_TRUE(w.character().m_IsGrounded);
        EXPECT_TRUE(w.animator().get_bool("OnGround"));
        // Walking away from the box carries the hero off it down to the street.
        VirtualInput::set_axis("Horizontal", -1.0f);
        w.seconds(2.5f);
        VirtualInput::set_axis("Horizontal", 0.0f);
        w.seconds(1.0f);
        EXPECT_LT(w.hero().transform().position().x, 0.0f);
        EXPECT_NEAR(w.hero().transform().position().y, 0.0f, 0.05f);
        EXPECT_TRUE(w.character().m_IsGrounded);
    }
}

TEST(MyThirdPersonCharacter, TheGunAimsAlongWhicheverCameraIsTheMainOneNow) {
    struct Case {
        const char* name;
        void (*retire)(Scene&, GameObject&); // how the first camera stops being the main one
    };
    const Case cases[] = {
        {"switched off", [](Scene&, GameObject& cam) { cam.set_active(false); }},
        {"tagged otherwise", [](Scene&, GameObject& cam) { cam.set_tag("Untagged"); }},
        {"destroyed", [](Scene& scene, GameObject& cam) { scene.destroy(cam); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroWorld w(true, 0.0f);
        GameObject& gun = w.scene().create_object("Gun");
        gun.transform().set_position(Vec3(0.5f, 1.5f, 0.0f));
        w.character().Gun = Ref<GameObject>(&gun);
        // The aim point lies 100 m from the hero's position, not the camera's, along the camera's
        // forward. A dot product above 0.9999 means the gun is within about 0.8 degrees of it.
        const auto aims_along = [&](const GameObject& cam) {
            const Vec3 aim = w.hero().transform().position() + cam.transform().forward() * 100.0f;
            return glm::dot(gun.transform().forward(), glm::normalize(aim - gun.transform().position()));
        };
        w.frames(2);
        EXPECT_GT(aims_along(*w.camera()), 0.9999f);

        GameObject& second = w.scene().create_object("Second Camera");
        // At 120 degrees from the first camera, a gun still following the old one would miss the
        // threshold by far.
        second.transform().set_euler_angles(Vec3(0.0f, 120.0f, 0.0f));
        second.set_tag("MainCamera");
        // The second camera is tagged before the first is retired, so the scene is never without a
        // main camera. In the last case the first camera is destroyed here and must not be used
        // again.
        c.retire(w.scene(), *w.camera());
        w.frames(2);
        EXPECT_GT(aims_along(second), 0.9999f);
    }
}
