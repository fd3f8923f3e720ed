// The dragon: half speed on the stick and full speed on sprint, the leap into flight, hovering,
// climbing and diving, the flight toggle, landing on a roof, the fire breath's window, and death.
#include "HeroWorld.h"

#include "hero/DragonController.h"
#include "hero/DragonUserInput.h"
#include "platform/anim/AnimatorController.h"
#include "platform/physics/CapsuleCollider.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
// Drives a dragon built in code through virtual sticks and buttons, runs frames, and reads back
// its body, animator state and motor fields. DragonWorld lays out a street, one roof and the
// control panels, adds the motor before the input component, and lets the dragon settle, so tests
// start from a standing dragon. Much of the checking follows inAir: a leap turns it on after a
// delay, the jump button in the air toggles it, and gravity goes off as it comes on. Input is set
// through static calls, so tests release what they pressed.
constexpr float k_max_speed = 10.0f;
constexpr int k_roof_layer = 0;
// A roof 12 m up, 20 x 20 m, centred 30 m ahead of the start.
const Vec3 k_roof_centre{0.0f, 6.0f, 30.0f};
// Has to agree with the centre and the box built below: centre height 6 plus half of the 12 m box
// is 12. Along z the roof runs from 20 to 40.
constexpr float k_roof_top = 12.0f;

// Owns the test world; the public pointers are borrowed from the scene. Death removes the motor
// component, so motor must not be used after the frame that follows Die().
class DragonWorld {
  public:
    explicit DragonWorld(bool with_camera = true, float camera_heading = 0.0f) {
        world_.add_system<InputSystem>(false);
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("dragon test"));
        scene_->begin();
        GameObject& ground = scene_->create_object("Ground");
        ground.set_layer(k_ground_layer);
        // The box is 1 m thick, so centring it at -0.5 puts the street's surface at height 0.
        ground.transform().set_position(Vec3(0.0f, -0.5f, 0.0f));
        ground.add_component<BoxCollider>().set_size(Vec3(400.0f, 1.0f, 400.0f));
        GameObject& roof = scene_->create_object("Building");
        roof.set_layer(k_roof_layer);
        roof.transform().set_position(k_roof_centre);
        roof.add_component<BoxCollider>().set_size(Vec3(20.0f, 12.0f, 20.0f));
        if (with_camera) {
            GameObject& cam = scene_->create_object("Main Camera");
            cam.set_tag("MainCamera");
            cam.transform().set_euler_angles(Vec3(15.0f, camera_heading, 0.0f));
        }
        controls = &scene_->create_object("DragonControls");
        // The panels start the other way round, the dragon's hidden and the hero's showing, so a
        // swap made by the motor can be told from the initial state.
        controls->set_active(false);
        robot_controls = &scene_->create_object("RobotControls");

        dragon = &scene_->create_object("Dragon");
        dragon->transform().set_position(Vec3(0.0f, 0.0f, -20.0f));
        auto& body = dragon->add_component<Rigidbody>();
        body.set_mass(2000.0f);
        auto& capsule = dragon->add_component<CapsuleCollider>();
        capsule.set_direction(2);
        capsule.set_radius(1.25f);
        capsule.set_height(6.0f);
        // The centre is as high as the radius, which puts the underside of the lying capsule at
        // the object's origin. This is why position().y can be compared directly with a surface
        // height such as the roof's.
        capsule.set_center(Vec3(0.0f, 1.25f, 0.0f));
        std::string error;
        auto controller = AssetLibrary::load<AnimatorController>("anim/dragon.json", error);
        EXPECT_TRUE(controller) << error;
        dragon->add_component<Animator>().set_controller(controller);
        fire = &scene_->create_object("FireBreath", &dragon->transform());
        fire->set_active(false);
        motor = &dragon->add_component<DragonController>();
        motor->MaxSpeed = k_max_speed;
        motor->m_GroundCheckDistance = 0.3f; // a body resting on the street sits right at its surface
        // As the level's dragon: a leap of 12 m/s under normal gravity is 7 m up when flight starts.
        motor->m_GravityMultiplier = 1.0f;
        // Both layers have to be in the mask: the street for the leaps from the start, and the
        // roof so that touching down on it counts as grounded.
        motor->GroundLayer = (1u << k_ground_layer) | (1u << k_roof_layer);
        motor->fireFx = Ref<GameObject>(fire);
        motor->Controls = Ref<GameObject>(controls);
        motor->RobotControls = Ref<GameObject>(robot_controls);
        dragon->add_component<DragonUserInput>();
        seconds(0.5f); // settles on the street
    }

    void frame() { world_.frame(); }
    void seconds(float s) { world_.run_for_seconds(s); }
    // Returns the number of frames used. Callers pass when it is below the limit, so a result
    // equal to the limit means the condition never came true.
    template <class F> int frames_until(F done, int limit = 3000) { return world_.frames_until(done, limit); }
    Rigidbody& body() { return *dragon->get_component<Rigidbody>(); }
    Animator& animator() { return *dragon->get_component<Animator>(); }
    Vec3 position() const { return dragon->transform().position(); }
    bool in_state(const char* name) { return animator().get_current_state_info(0).is_name(name); }
    /// Leaps from the street and waits until flight mode is on.
    void take_off() {
        tap_button("Jump");
        frame();
        // A fatal assertion here leaves only this helper, not the test that called it; the
        // caller's own checks then run on a dragon that is not flying.
        ASSERT_LT(frames_until([&] { return motor->inAir; }, 200), 200);
    }
    Scene& scene() { return *scene_; }

    GameObject *dragon, *fire, *controls, *robot_controls;
    DragonController* motor;

  private:
    TestWorld world_;
    Scene* scene_ = nullptr;
};

// Leaves out the vertical part, so climbing, falling or settling does not count towards the
// running speed.
float flat_speed(Vec3 v) {
    return std::hypot(v.x, v.z);
}
} // namespace

TEST(DragonController, TheStickAloneGivesHalfSpeedAndSprintFullSpeedAlongTheCameraHeading) {
    struct Case {
        const char* what;
        float stick;
        bool sprint;
        float speed;
    };
    // With a top speed of 10 the expected speeds are 5, 10 and 10. The last case shows that sprint
    // overrides the stick: pulled back, it would otherwise send the dragon away from the camera's
    // heading.
    for (Case c : {Case{"stick forward", 1.0f, false, 0.5f * k_max_speed},
                   Case{"sprint, stick released", 0.0f, true, k_max_speed},
                   Case{"sprint with the stick back", -1.0f, true, k_max_speed}}) {
        SCOPED_TRACE(c.what);
        DragonWorld w(true, 90.0f);
        VirtualInput::set_axis("Vertical", c.stick);
        VirtualInput::set_button("Sprint", c.sprint);
        w.seconds(2.0f);
        EXPECT_TRUE(w.motor->m_IsGrounded);
        // The forward amount is a fraction of full speed, so the stick alone may reach 5 / 10 =
        // 0.5. The speed check below could pass by friction or slope; this one bounds what the
        // motor was asked for.
        EXPECT_LE(w.motor->m_ForwardAmount, c.speed / k_max_speed + 1e-3f);
        EXPECT_NEAR(flat_speed(w.body().velocity()), c.speed, 0.05f * k_max_speed);
        if (c.sprint) {
            // The camera looks along +x: the dragon has turned that way and runs there.
            EXPECT_GT(w.body().velocity().x, 0.95f * k_max_speed);
            EXPECT_NEAR(w.dragon->transform().euler_angles().y, 90.0f, 2.0f);
        }
        VirtualInput::set_axis("Vertical", 0.0f);
        VirtualInput::set_button("Sprint", false);
    }
}

TEST(DragonController, WithoutACameraTheStickUsesTheWorldAxesAndTheWarningIsLogged) {
    DragonWorld w(false);
    EXPECT_TRUE(
        Log::contains("Warning: no main camera found. character needs a Camera tagged \"MainCamera\", for "
                      "camera-relative controls."));
    // Half speed is 5, so more than 4.5 along +x means nearly all of it goes that way and the turn
    // is finished.
    VirtualInput::set_axis("Horizontal", 1.0f);
    w.seconds(2.0f);
    EXPECT_GT(w.body().velocity().x, 0.45f * k_max_speed) << "turned towards +x and walks there";
    VirtualInput::set_axis("Horizontal", 0.0f);
}

TEST(DragonController, ALeapTurnsIntoHoveringAfterOnePointTwoSecondsAndUpDownClimbAndDive) {
    DragonWorld w;
    ASSERT_TRUE(w.in_state("GroundMovment"));
    tap_button("Jump");
    w.frame(); // the press is seen after this frame's physics step
    w.frame();
    EXPECT_NEAR(w.body().velocity().y, 12.0f, 0.5f) << "the leap's upward speed";
    // Two frames plus 1.1 s stays just short of the 1.2 s delay, and the further 0.15 s passes it,
    // which brackets the switch from both sides.
    w.seconds(1.1f);
    EXPECT_FALSE(w.motor->inAir);
    EXPECT_TRUE(w.body().use_gravity());
    w.seconds(0.15f);
    EXPECT_TRUE(w.motor->inAir);
    EXPECT_FALSE(w.body().use_gravity());

    // Hovering: the height is held.
    w.frame();
    const float hover = w.position().y;
    // Height of a throw after 1.2 s: 14.4 - 7.06 = about 7.3 m. It holds only with a gravity
    // multiplier of 1, as the constructor sets.
    EXPECT_NEAR(hover, 12.0f * 1.2f - 0.5f * 9.81f * 1.2f * 1.2f, 0.6f) << "where the leap had got to";
    w.seconds(2.0f);
    EXPECT_NEAR(w.position().y, hover, 0.05f);

    struct Case {
        const char* what;
        bool up, down;
        float vertical_after_one_second;
    };
    // Pressing both buttons climbs at the same 6 m/s as Up alone, so Up takes precedence and the
    // two do not cancel out.
    for (Case c : {Case{"Up", true, false, 6.0f}, Case{"Up and Down", true, true, 6.0f},
                   Case{"Down", false, true, -6.0f}}) {
        SCOPED_TRACE(c.what);
        VirtualInput::set_button("Up", c.up);
        VirtualInput::set_button("Down", c.down);
        w.seconds(1.0f);
        EXPECT_NEAR(w.body().velocity().y, c.vertical_after_one_second, 0.25f);
        VirtualInput::set_button("Up", false);
        VirtualInput::set_button("Down", false);
        // A twentieth of a second is enough for the vertical speed to drop from 6 to nothing, so
        // releasing the button stops the climb rather than letting it fade.
        w.seconds(0.05f);
        EXPECT_NEAR(w.body().velocity().y, 0.0f, 1e-3f) << "no button: the height is held again";
    }
}

TEST(DragonController, TheJumpButtonInTheAirTogglesBetweenFlightAndFalling) {
    DragonWorld w;
    w.take_off();
    w.seconds(0.3f);
    ASSERT_TRUE(w.in_state("Airborn Movment"));
    // Doubled only now, after take-off, so the leap itself keeps its usual height and just the
    // fall is affected.
    w.motor->m_GravityMultiplier = 2.0f;
    Log::clear_recent();
    tap_button("Jump");
    w.seconds(0.05f);
    EXPECT_TRUE(Log::contains("airTrue"));
    EXPECT_FALSE(w.motor->inAir);
    EXPECT_TRUE(w.body().use_gravity());
    w.seconds(0.3f);
    // The limit is about -4.9 m/s. After some 0.35 s of falling, twice gravity gives about -6.9
    // and normal gravity only -3.4, so the check fails if the multiplier is ignored.
    EXPECT_LT(w.body().velocity().y, -0.25f * 2.0f * 9.81f) << "falling at twice gravity";
    tap_button("Jump");
    w.seconds(0.05f);
    EXPECT_TRUE(Log::contains("airFalse"));
    EXPECT_TRUE(w.motor->inAir);
    EXPECT_FALSE(w.body().use_gravity());
}

TEST(DragonController, FliesOverAndLandsOnARoofStillInFlightMode) {
    DragonWorld w;
    w.take_off();
    VirtualInput::set_button("Up", true);
    // Climbs to 16 m before moving forward, so the dragon passes above the edge of the 12 m roof
    // instead of hitting the wall.
    ASSERT_LT(w.frames_until([&] { return w.position().y > k_roof_top + 4.0f; }), 3000);
    VirtualInput::set_button("Up", false);
    VirtualInput::set_axis("Vertical", 1.0f);
    // Stops steering at z = 28, which is 8 m in from the near edge and 12 m from the far one,
    // leaving room to coast.
    ASSERT_LT(w.frames_until([&] { return w.position().z > k_roof_centre.z - 2.0f; }), 3000);
    VirtualInput::set_axis("Vertical", 0.0f);
    VirtualInput::set_button("Down", true);
    ASSERT_LT(w.frames_until([&] { return w.motor->m_IsGrounded; }), 3000);
    VirtualInput::set_button("Down", false);
    w.seconds(0.5f);
    EXPECT_TRUE(w.motor->m_IsGrounded);
    EXPECT_NEAR(w.position().y, k_roof_top, 0.2f) << "standing on the roof";
    EXPECT_TRUE(w.in_state("GroundMovment"));
    // Landing does not leave flight mode: gravity stays off until the toggle in the air.
    EXPECT_TRUE(w.motor->inAir);
    EXPECT_FALSE(w.body().use_gravity());

    // A leap from there hovers at once, at the height the one step of the leap reached.
    tap_button("Jump");
    ASSERT_LT(w.frames_until([&] { return !w.motor->m_IsGrounded; }, 10), 10);
    w.seconds(0.1f);
    const float hover = w.position().y;
    // Between 12.1 and 12.5 m: flight mode is already on, so there is no 1.2 s of rising as in the
    // leap from the street, which gains about 7 m.
    EXPECT_GT(hover, k_roof_top + 0.1f);
    EXPECT_LT(hover, k_roof_top + 0.5f);
    w.seconds(1.0f);
    EXPECT_NEAR(w.position().y, hover, 0.01f);

    // The stick alone flies at half speed too.
    VirtualInput::set_axis("Vertical", 1.0f);
    w.seconds(1.5f);
    EXPECT_NEAR(flat_speed(w.body().velocity()), 0.5f * k_max_speed, 0.05f * k_max_speed);
    VirtualInput::set_axis("Vertical", 0.0f);
}

TEST(DragonController, NoLeapDuringAFireBreathAndTheFlamesShowOnlyInTheMiddleOfIt) {
    DragonWorld w;
    VirtualInput::set_button("Fire", true);
    ASSERT_LT(w.frames_until([&] { return w.in_state("breath fire"); }, 120), 120);
    tap_button("Jump");
    w.frame();
    EXPECT_LT(w.body().velocity().y, 1.0f) << "no leap out of a breath";
    EXPECT_TRUE(w.motor->m_IsGrounded);

    struct Sample {
        float t;
        bool on;
    };
    std::vector<Sample> samples;
    for (int i = 0; i < 200; ++i) {
        const AnimatorStateInfo s = w.animator().get_current_state_info(0);
        // State and flames are read together before the frame runs, so each sample pairs the
        // flames with the animation time they were last switched by. Frames outside the breath are
        // left out.
        if (s.is_name("breath fire")) samples.push_back({s.normalized_time, w.fire->active_self()});
        w.frame();
    }
    VirtualInput::set_button("Fire", false);
    bool seen_on = false;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.t);
        // The motor switches the flames from the state it sees before the frame's animation step.
        if (s.t <= 0.19f || s.t >= 0.91f) {
            EXPECT_FALSE(s.on);
        }
        // The bands from 0.19 to 0.22 and from 0.88 to 0.91 are checked by neither test, which
        // allows for the one-frame lag at each switch.
        if (s.t > 0.22f && s.t < 0.88f) {
            EXPECT_TRUE(s.on);
        }
        seen_on = seen_on || s.on;
    }
    // Without this, a run whose samples all missed the middle of the breath would pass with the
    // flames never seen.
    EXPECT_TRUE(seen_on);
    w.seconds(2.5f);
    EXPECT_FALSE(w.fire->active_self()) << "the breath is over";
}

TEST(DragonController, BreathingFireOnTheGroundKeepsTheVelocityItHad) {
    DragonWorld w;
    VirtualInput::set_axis("Vertical", 1.0f);
    w.seconds(1.5f);
    const Vec3 before = w.body().velocity();
    // Confirms that the dragon was really moving; from a standstill the comparison at the end
    // would say nothing.
    ASSERT_GT(flat_speed(before), 0.4f * k_max_speed);
    VirtualInput::set_axis("Vertical", 0.0f);
    VirtualInput::set_button("Fire", true);
    w.seconds(0.5f);
    // Only the street's friction slows it: the motor would have stopped it at once.
    EXPECT_GT(flat_speed(w.body().velocity()), 0.6f * flat_speed(before))
        << "the stick's release does not stop it";
    VirtualInput::set_button("Fire", false);
}

TEST(DragonController, ItsOwnPanelReplacesTheHerosWhileTheGameRuns) {
    DragonWorld w;
    EXPECT_TRUE(w.controls->active_self());
    EXPECT_FALSE(w.robot_controls->active_self());
    // The game shows the hero's panel again after a dialog: the dragon's keeps its place.
    w.robot_controls->set_active(true);
    w.frame();
    EXPECT_TRUE(w.controls->active_self());
    EXPECT_FALSE(w.robot_controls->active_self());
}

TEST(DragonController, DyingInFlightStopsItsControlsAndItFallsAndTheLevelFailsFiveSecondsLater) {
    DragonWorld w;
    w.take_off();
    VirtualInput::set_button("Fire", true);
    w.seconds(0.6f);
    // The manager must exist before Die(), which schedules the failure on it. It is added only
    // after take-off so that no earlier frame runs its start-up.
    GameObject& level = w.scene().create_object("Level");
    GameManager& manager = level.add_component<GameManager>();
    w.motor->Die();
    EXPECT_TRUE(w.motor->dead);
    EXPECT_FALSE(w.fire->active_self());
    EXPECT_TRUE(w.body().use_gravity());
    EXPECT_FALSE(w.controls->active_self());
    EXPECT_TRUE(manager.is_invoking("OnFail"));
    // The level controller's own start-up (it freezes the scene behind its play button) is not
    // under test: it goes before it runs.
    w.scene().destroy(level);
    const float height = w.position().y;
    w.frame();
    EXPECT_EQ(w.dragon->get_component<DragonController>(), nullptr);
    EXPECT_EQ(w.dragon->get_component<DragonUserInput>(), nullptr);
    // Just one frame after death the animator may still be blending, so Dead counts as either the
    // current state or the one being entered.
    EXPECT_TRUE(w.in_state("Dead") || w.animator().get_next_state_info(0).is_name("Dead"));
    w.seconds(0.5f);
    // A free fall from hovering covers about 1.2 m in half a second, so 0.5 m leaves a margin.
    EXPECT_LT(w.position().y, height - 0.5f) << "falls while the death plays";
    // The Fire button is still held here; with the input component gone it can no longer relight
    // the flames.
    EXPECT_FALSE(w.fire->active_self());
    VirtualInput::set_button("Fire", false);
}
