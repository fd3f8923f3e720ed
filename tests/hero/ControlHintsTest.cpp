// The control hints come one at a time as the player does (or lets pass) each move; a learned
// move is kept in the preference store and its hint never comes back, and the throw hint waits for
// a car in the hand.
#include "hero/ControlHints.h"
#include "enemies/TankController.h"
#include "flow/GlobalScripts.h"
#include "hero/HandPickUp.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct HintWorld {
    explicit HintWorld(const std::filesystem::path& data, int level = 0) {
        EXPECT_TRUE(Prefs::open(data));
        w.add_system<InputSystem>(false);
        GlobalScripts::CurrLevelIndex = level;
        Scene& scene = SceneManager::start_scene(std::make_unique<Scene>("hints"));
        scene.begin();
        hero = &scene.create_object("Hero");
        GameObject& hand_object = scene.create_object("Hand");
        hand_object.transform().set_parent(&hero->transform(), false);
        hand = &hand_object.add_component<HandPickUp>();
        hand->set_enabled(false); // held cars are put in its field here, not grabbed
        GameObject& box = scene.create_object("HintBox");
        line = &scene.create_object("HintText").add_component<Label>();
        GameObject& hud = scene.create_object("Hud");
        hints = &hud.add_component<ControlHints>();
        hints->player = Ref<GameObject>(*hero);
        hints->text = Ref<Label>(*line);
        hints->panel = Ref<GameObject>(box);
        panel = &box;
        w.frame();
    }
    ~HintWorld() { Prefs::close(); }
    void press(const char* button) {
        VirtualInput::set_button(button, true);
        w.frame();
        VirtualInput::set_button(button, false);
        w.frame();
    }
    std::string showing() const { return hints->Showing(); }
    static bool learned(const char* key) { return Prefs::get_int(ControlHints::pref_key(key)) == 1; }

    TestWorld w;
    GameObject* hero = nullptr;
    HandPickUp* hand = nullptr;
    Label* line = nullptr;
    GameObject* panel = nullptr;
    ControlHints* hints = nullptr;
};

} // namespace

TEST(ControlHints, EachHintLeavesWhenItsMoveIsDoneAndALearnedMoveNeverComesBack) {
    TempDir data;
    {
        HintWorld h(data.path());
        EXPECT_EQ(h.showing(), "") << "a moment of play before the first hint";
        EXPECT_FALSE(h.panel->active_self());
        h.w.run_for_seconds(2.0f);
        ASSERT_EQ(h.showing(), "move");
        EXPECT_FALSE(h.line->text.empty());
        EXPECT_TRUE(h.panel->active_self());
        h.hero->transform().set_position(Vec3(1.0f, 0.0f, 1.0f)); // under the walk distance
        h.w.frame();
        EXPECT_EQ(h.showing(), "move");
        h.hero->transform().set_position(Vec3(3.0f, 0.0f, 2.0f));
        h.w.frame();
        EXPECT_EQ(h.showing(), "");
        EXPECT_TRUE(h.line->text.empty());
        EXPECT_TRUE(HintWorld::learned("move"));

        h.w.run_for_seconds(1.0f);
        ASSERT_EQ(h.showing(), "jump");
        h.press("kick"); // not what it asks
        EXPECT_EQ(h.showing(), "jump");
        h.press("Jump");
        EXPECT_EQ(h.showing(), "");
        EXPECT_TRUE(HintWorld::learned("jump"));

        // A hint the player lets pass gives way to the next one, unlearned.
        h.w.run_for_seconds(1.0f);
        ASSERT_EQ(h.showing(), "punch");
        h.w.run_for_seconds(12.5f);
        h.w.run_for_seconds(1.0f);
        EXPECT_EQ(h.showing(), "kick");
        EXPECT_FALSE(HintWorld::learned("punch"));
    }
    {
        // The next game starts at the first move not learned.
        HintWorld h(data.path());
        h.w.run_for_seconds(2.0f);
        EXPECT_EQ(h.showing(), "punch");
    }
}

TEST(ControlHints, TheThrowHintWaitsForACarInTheHandAndLeavesWithTheThrow) {
    TempDir data;
    ASSERT_TRUE(Prefs::open(data.path()));
    for (const char* key : {"move", "jump", "punch", "kick"}) Prefs::set_int(ControlHints::pref_key(key), 1);
    Prefs::close();
    HintWorld h(data.path());
    h.w.run_for_seconds(2.0f);
    ASSERT_EQ(h.showing(), "pick");
    GameObject& car = h.w.scene().create_object("Car");
    h.hand->Car = Ref<GameObject>(car);
    h.w.frame();
    EXPECT_EQ(h.showing(), "");
    EXPECT_TRUE(HintWorld::learned("pick"));
    h.w.run_for_seconds(1.0f);
    EXPECT_EQ(h.showing(), "throw") << "with the car still in the hand";
    h.w.run_for_seconds(20.0f);
    EXPECT_EQ(h.showing(), "throw") << "the throw hint stays while the car is held";
    h.hand->Car.reset();
    h.w.frame();
    EXPECT_EQ(h.showing(), "");
    EXPECT_TRUE(HintWorld::learned("throw"));
    h.w.run_for_seconds(5.0f);
    EXPECT_EQ(h.showing(), "") << "nothing left to teach";
}

TEST(ControlHints, TheRocketHintComesWithATargetInReachAndLeavesWithAHeldPunch) {
    TempDir data;
    HintWorld h(data.path());
    h.w.run_for_seconds(2.0f);
    ASSERT_EQ(h.showing(), "move");
    // A tank beyond the rockets' reach brings nothing; the running hint is not cut short either.
    GameObject& tank = h.w.scene().create_object("Tank");
    tank.add_component<TankController>().set_enabled(false); // only its place matters here
    tank.transform().set_position(Vec3(0.0f, 0.0f, 45.0f));
    h.w.run_for_seconds(1.0f);
    EXPECT_EQ(h.showing(), "move");
    h.hero->transform().set_position(Vec3(3.0f, 0.0f, 2.0f));
    h.w.frame();
    ASSERT_EQ(h.showing(), "");
    // In reach: between two hints, the rockets come first.
    tank.transform().set_position(Vec3(0.0f, 0.0f, 20.0f));
    h.w.run_for_seconds(1.0f);
    ASSERT_EQ(h.showing(), "rockets");
    EXPECT_EQ(h.line->text, "Hold PUNCH while standing to fire rockets");
    h.press("GroundPunch"); // a tap is a punch, not the held one that fires
    EXPECT_EQ(h.showing(), "rockets");
    VirtualInput::set_button("GroundPunch", true);
    h.w.run_for_seconds(0.6f);
    VirtualInput::set_button("GroundPunch", false);
    EXPECT_EQ(h.showing(), "");
    EXPECT_TRUE(HintWorld::learned("rockets"));
    // The sequence goes on where it was, and the rockets never come back.
    h.w.run_for_seconds(1.0f);
    EXPECT_EQ(h.showing(), "jump");
}

TEST(ControlHints, OtherLevelsAndTheLevelsLaterMinutesShowNoNewHint) {
    TempDir data;
    {
        HintWorld h(data.path(), 3);
        h.w.run_for_seconds(5.0f);
        EXPECT_EQ(h.showing(), "");
    }
    {
        HintWorld h(data.path());
        h.hints->window = 10.0f;
        h.w.run_for_seconds(2.0f);
        ASSERT_EQ(h.showing(), "move");
        h.w.run_for_seconds(12.0f); // let pass, past the window
        h.w.run_for_seconds(2.0f);
        EXPECT_EQ(h.showing(), "");
    }
}
