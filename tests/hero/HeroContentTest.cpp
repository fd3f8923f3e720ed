// The hero's content: the animation controller's contract, the templates and the district
// scene load cleanly, and a long run of random play keeps the hero on the district's ground.
#include "HeroWorld.h"

#include "hero/PlayerActionButton.h"
#include "platform/core/Random.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/TouchButton.h"

#include <array>
#include <cmath>
#include <set>

TEST(HeroContent, ControllerHasEveryParameterAndStateTheMotorUses) {
    HeroWorld w;
    const AnimatorController* ctl = w.animator().controller_data();
    ASSERT_NE(ctl, nullptr);
    // The setters below are not checked one by one: the recent log is their result. It is emptied
    // once the world is built, so lines logged during loading do not count against the controller.
    Log::clear_recent();
    Animator& a = w.animator();
    // Writing a parameter that is missing or of another kind logs a warning.
    for (const char* f : {"Forward", "Turn", "Forward Input", "Horizontal Input", "Yaw", "Jump", "JumpLeg"})
        a.set_float(f, 0.0f);
    for (const char* i : {"CharacterMode", "Armed"}) a.set_integer(i, 0);
    // OnGround alone is written true. The comparison goes through std::string because two plain
    // character pointers would be compared by address, not by text.
    for (const char* b :
         {"Crouch", "OnGround", "Fire", "kick", "GroundAttack", "GroundAttack1", "GroundAttack2"})
        a.set_bool(b, b == std::string("OnGround"));
    // Each trigger is reset as soon as it is set, so none is left pending when the states are
    // played below.
    for (const char* t : {"CarPick", "CarThrow", "Car_pickjump", "tank_roll", "TopPunch", "Dead"}) {
        a.set_trigger(t);
        a.reset_trigger(t);
    }
    // Any line in the log fails the test, whatever its kind. The failure is not fatal, so one run
    // lists every bad name.
    for (std::string_view line : Log::recent()) ADD_FAILURE() << line;

    struct Case {
        int layer;
        const char* state;
    };
    for (Case c : {Case{0, "Grounded"}, Case{0, "Movement"}, Case{0, "Airborne"}, Case{0, "Crouching"},
                   Case{0, "TankThrow"}, Case{0, "KB_GroundAttack"}, Case{0, "KB_GroundAttack1"},
                   Case{0, "KB_GroundAttack2"}, Case{0, "KB_p_MidKickFront_R"}, Case{0, "CarPickUp"},
                   Case{0, "CarThrow"}, Case{0, "Dead"}, Case{2, "car pick"}, Case{2, "Carpickjump"},
                   Case{2, "car throw"}, Case{3, "toppunch"}}) {
        EXPECT_TRUE(a.play(c.state, c.layer)) << c.layer << " " << c.state;
    }
}

TEST(HeroContent, AKickReachesOutWithTheRightFoot) {
    HeroWorld w;
    w.settle();
    Transform* foot = w.hero().transform().find("Model/Hips/RightUpperLeg/RightLowerLeg/RightFoot");
    ASSERT_NE(foot, nullptr);
    // The foot is measured in the hero's own space, where z is forward, so a step or turn of the
    // whole body does not count as reach.
    const float rest = w.hero().transform().inverse_transform_point(foot->position()).z;
    tap_button("kick");
    float reach = rest, height = 0.0f;
    for (int i = 0; i < 40; ++i) {
        w.frame();
        const Vec3 p = w.hero().transform().inverse_transform_point(foot->position());
        // Height is taken at the frame of greatest reach, not at the foot's highest point. If the
        // foot never passes its rest position, height stays 0 and the second check fails too.
        if (p.z > reach) {
            reach = p.z;
            height = p.y;
        }
    }
    EXPECT_GT(reach - rest, 1.2f) << "the foot comes forward";
    EXPECT_GT(height, 1.2f) << "at waist height, not along the ground";
}

TEST(HeroContent, DistrictSceneLoadsAndRandomPlayKeepsTheHeroOnItsGround) {
    TestWorld world;
    world.add_system<InputSystem>(false);
    ASSERT_TRUE(world.load("district"));
    Engine& engine = world.engine();
    Scene& scene = *SceneManager::active_scene();
    GameObject* hero = scene.find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(scene.find_with_tag("MainCamera"), nullptr);

    // Ten minutes of a restless player: stick, sprint, jumps, crouches, kicks and punches.
    Random::seed(8);
    // Jump and kick are listed twice, so each is drawn two times in five and Crouch once. The
    // index drawn below has to stay within 0 to 4.
    const std::array<const char*, 5> taps{"Jump", "Crouch", "kick", "Jump", "kick"};
    const std::array<const char*, 4> holds{"Sprint", "GroundPunch", "GroundPunch1", "GroundPunch2"};
    float lowest = 1e9f, farthest = 0.0f;
    for (int frame = 0; frame < 600 * 60; ++frame) {
        // Input changes every 30th frame, 1200 times in the 36000 frames. A held button keeps its
        // state until the next draw, and each is drawn separately, so sprint and several punches
        // can be down together.
        if (frame % 30 == 0) {
            VirtualInput::set_axis("Horizontal", Random::range(-1.0f, 1.0f));
            VirtualInput::set_axis("Vertical", Random::range(-1.0f, 1.0f));
            for (const char* h : holds) VirtualInput::set_button(h, Random::value() < 0.15f);
            if (Random::value() < 0.3f) tap_button(taps[static_cast<std::size_t>(Random::range(0, 5))]);
        }
        engine.frame(k_frame);
        const Vec3 p = hero->transform().position();
        lowest = std::min(lowest, p.y);
        // The larger of the two axes is kept, so the limit below is a square, not a circle: a hero
        // at x 59, z 59 passes although he is about 83 from the centre.
        farthest = std::max(farthest, std::max(std::fabs(p.x), std::fabs(p.z)));
    }
    EXPECT_GT(lowest, -0.5f) << "never through the ground";
    EXPECT_LT(farthest, 60.0f) << "never out of the district";
    SceneManager::reset();
}

TEST(HeroContent, DistrictControlsFeedTheHeroInputNamesAndReachTheHero) {
    TestWorld world;
    world.add_system<InputSystem>(false);
    ASSERT_TRUE(world.load("district"));
    Engine& engine = world.engine();
    Scene& scene = *SceneManager::active_scene();

    std::set<std::string> buttons;
    // The set must match exactly, so a missing, renamed or additional button name fails. Two
    // buttons sharing one name count once and go unnoticed.
    for (TouchButton* b : scene.find_objects_of_type<TouchButton>()) buttons.insert(b->button_name);
    EXPECT_EQ(buttons, (std::set<std::string>{"Jump", "Sprint", "Crouch", "kick", "GroundPunch",
                                              "GroundPunch1", "GroundPunch2"}));
    const auto sticks = scene.find_objects_of_type<Joystick>();
    ASSERT_EQ(sticks.size(), 1u);
    EXPECT_EQ(sticks[0]->horizontal_axis, "Horizontal");
    EXPECT_EQ(sticks[0]->vertical_axis, "Vertical");

    for (int i = 0; i < 30; ++i) engine.frame(k_frame);
    MyThirdPersonCharacter* hero = scene.find_object_of_type<MyThirdPersonCharacter>();
    ASSERT_NE(hero, nullptr);
    GameObject* top = scene.find("TopPunchBtn");
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(top->get_component<PlayerActionButton>()->tap());
    // Checked before another frame runs: the tap has to reach the hero within the call itself. The
    // frames after it give the animator time to enter the state on layer 3.
    EXPECT_TRUE(hero->top_punch);
    for (int i = 0; i < 30; ++i) engine.frame(k_frame);
    EXPECT_TRUE(hero->game_object().get_component<Animator>()->get_current_state_info(3).is_name("toppunch"));

    // The object is kept by reference because the component that hero points to is gone after the
    // next frame; hero must not be used past that point.
    GameObject& body = hero->game_object();
    tap_button("HeroDie");
    engine.frame(k_frame);
    EXPECT_EQ(body.get_component<MyThirdPersonCharacter>(), nullptr) << "the test aid ended the hero";
    EXPECT_EQ(body.get_component<MyThirdPersonUserControl>(), nullptr);
    SceneManager::reset();
}

TEST(HeroContent, TheHeroStepsOntoAKneeHighBlockButNotOntoAWall) {
    const struct {
        float height;
        bool climbs;
    } cases[] = {{1.0f, true}, {2.5f, false}};
    for (const auto& c : cases) {
        HeroWorld w;
        GameObject& block = SceneManager::active_scene()->create_object("Block");
        block.set_layer(k_ground_layer);
        // Centred at half its height, the block rests on the ground's top at y 0: the 2.5 block
        // has its centre at 1.25 and its top at 2.5.
        block.transform().set_position(Vec3(0.0f, c.height * 0.5f, 24.0f));
        block.add_component<BoxCollider>().set_size(Vec3(12.0f, c.height, 40.0f)); // from z 4 to 44
        w.settle();
        VirtualInput::set_axis("Vertical", 1.0f);
        w.seconds(4.0f);
        VirtualInput::set_axis("Vertical", 0.0f);
        const Vec3 at = w.hero().transform().position();
        if (c.climbs) {
            EXPECT_NEAR(at.y, c.height, 0.15f) << "on top of the " << c.height << " m block";
            // Half a metre past the front face at z 4, so the height was reached on the block and
            // not at its edge.
            EXPECT_GT(at.z, 4.5f);
        } else {
            EXPECT_LT(at.y, 0.3f) << "the " << c.height << " m wall stops the hero";
            EXPECT_LT(at.z, 4.0f);
        }
    }
}
