// The HUD's teaching and damage feedback: the control hints come one at a time as the player does
// (or lets pass) each move, a learned move is kept in the preference store and its hint never
// comes back, the throw hint waits for a car in the hand, and the screen's edges flash red on a
// loss of hit points and fade; the count of destroyed enemies follows the level's.
#include "damage/DamageManager.h"
#include "enemies/TankController.h"
#include "flow/ControlHints.h"
#include "flow/DamageFlash.h"
#include "flow/GamePlay.h"
#include "flow/GlobalScripts.h"
#include "flow/KillCounter.h"
#include "hero/HandPickUp.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A bare scene with just what the hints need: a hero with a hand, a label, a panel and the HUD
// object that runs ControlHints. The preference store is opened on the caller's directory, so a
// second HintWorld on the same path plays as the next game and sees the moves learned in the
// first. Only one should live at a time, since the store, the level index and the scene manager
// are static.
struct HintWorld {
    explicit HintWorld(const std::filesystem::path& data, int level = 0) {
        // EXPECT, because ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_TRUE(Prefs::open(data));
        w.add_system<InputSystem>(false);
        // Set before the hints exist, as the level decides whether they show at all.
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
        // The references are wired before the first frame, so the component never runs without
        // them.
        hints->player = Ref<GameObject>(*hero);
        hints->text = Ref<Label>(*line);
        hints->panel = Ref<GameObject>(box);
        panel = &box;
        w.frame();
    }
    // Closing here lets the next HintWorld open the same directory and read what this one stored.
    ~HintWorld() { Prefs::close(); }
    // Holds the button for one frame and releases it for another, so a later press of the same
    // button counts as a new one.
    void press(const char* button) {
        VirtualInput::set_button(button, true);
        w.frame();
        VirtualInput::set_button(button, false);
        w.frame();
    }
    std::string showing() const { return hints->Showing(); }
    // Reads the store that is open now, so it must be called while a HintWorld is alive.
    static bool learned(const char* key) { return Prefs::get_int(ControlHints::pref_key(key)) == 1; }

    // Declared first and so destroyed last; the pointers below refer to objects its scene owns.
    TestWorld w;
    GameObject* hero = nullptr;
    HandPickUp* hand = nullptr;
    Label* line = nullptr;
    GameObject* panel = nullptr;
    ControlHints* hints = nullptr;
};

} // namespace

TEST(ControlHints, EachHintLeavesWhenItsMoveIsDoneAndALearnedMoveNeverComesBack) {
    // Outlives both worlds below, which share its directory.
    TempDir data;
    {
        HintWorld h(data.path());
        EXPECT_EQ(h.showing(), "") << "a moment of play before the first hint";
        EXPECT_FALSE(h.panel->active_self());
        h.w.run_for_seconds(2.0f);
        ASSERT_EQ(h.showing(), "move");
        EXPECT_FALSE(h.line->text.empty());
        EXPECT_TRUE(h.panel->active_self());
        // About 1.41 from the origin, which must not count as a walk; the next position, about
        // 3.61 away, must.
        h.hero->transform().set_position(Vec3(1.0f, 0.0f, 1.0f)); // under the walk distance
        h.w.frame();
        EXPECT_EQ(h.showing(), "move");
        h.hero->transform().set_position(Vec3(3.0f, 0.0f, 2.0f));
        h.w.frame();
        EXPECT_EQ(h.showing(), "");
        EXPECT_TRUE(h.line->text.empty());
        EXPECT_TRUE(HintWorld::learned("move"));

        // Covers the pause between one hint leaving and the next one coming.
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
        // Outlasts the time an unanswered hint stays up; the second after it covers the pause
        // before the next hint.
        h.w.run_for_seconds(12.5f);
        h.w.run_for_seconds(1.0f);
        EXPECT_EQ(h.showing(), "kick");
        EXPECT_FALSE(HintWorld::learned("punch"));
    }
    {
        // The next game starts at the first move not learned.
        HintWorld h(data.path());
        // Kick was showing when the last game ended, yet punch comes first: letting a hint pass
        // counts only for that game, while move and jump are skipped because they were stored as
        // learned.
        h.w.run_for_seconds(2.0f);
        EXPECT_EQ(h.showing(), "punch");
    }
}

TEST(ControlHints, TheThrowHintWaitsForACarInTheHandAndLeavesWithTheThrow) {
    TempDir data;
    ASSERT_TRUE(Prefs::open(data.path()));
    // Marks the first four moves as learned so that "pick" is the first hint. The store is closed
    // again because HintWorld opens it itself.
    for (const char* key : {"move", "jump", "punch", "kick"}) Prefs::set_int(ControlHints::pref_key(key), 1);
    Prefs::close();
    HintWorld h(data.path());
    h.w.run_for_seconds(2.0f);
    ASSERT_EQ(h.showing(), "pick");
    GameObject& car = h.w.scene().create_object("Car");
    // Filling the field stands for a grab; the disabled hand component does not interfere.
    h.hand->Car = Ref<GameObject>(car);
    h.w.frame();
    EXPECT_EQ(h.showing(), "");
    EXPECT_TRUE(HintWorld::learned("pick"));
    h.w.run_for_seconds(1.0f);
    EXPECT_EQ(h.showing(), "throw") << "with the car still in the hand";
    // Well beyond the 12.5 s that made the punch hint give way, so a time limit on this hint would
    // show here.
    h.w.run_for_seconds(20.0f);
    EXPECT_EQ(h.showing(), "throw") << "the throw hint stays while the car is held";
    // An emptied hand is what the hints take for the throw.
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
        // Level index 3 instead of 0. Nothing is learned here, so the second world still begins
        // with "move".
        HintWorld h(data.path(), 3);
        h.w.run_for_seconds(5.0f);
        EXPECT_EQ(h.showing(), "");
    }
    {
        HintWorld h(data.path());
        // Shortened after the first frame so the test need not run for minutes. At 14 s "move" has
        // been let pass, and the last 2 s would be enough for "jump" to appear if the window still
        // allowed it.
        h.hints->window = 10.0f;
        h.w.run_for_seconds(2.0f);
        ASSERT_EQ(h.showing(), "move");
        h.w.run_for_seconds(12.0f); // let pass, past the window
        h.w.run_for_seconds(2.0f);
        EXPECT_EQ(h.showing(), "");
    }
}

TEST(DamageFlash, TheEdgesLightOnAHitBrighterForABiggerOneAndFade) {
    TestWorld w;
    Scene& scene = SceneManager::start_scene(std::make_unique<Scene>("flash"));
    scene.begin();
    DamageManager& hp = scene.create_object("Hero").add_component<DamageManager>();
    // HP stays at 600 as the full amount that a hit is measured against; hp is the value that
    // drops.
    hp.HP = 600;
    hp.hp = 600;
    Image& top = scene.create_object("EdgeTop").add_component<Image>();
    Image& left = scene.create_object("EdgeLeft").add_component<Image>();
    // The alpha set before the first frame is each image's share of the flash; that frame then
    // drives the alpha itself to 0.
    top.color = Color(0.9f, 0.1f, 0.1f, 1.0f);  // the whole flash
    left.color = Color(0.9f, 0.1f, 0.1f, 0.5f); // half of it
    DamageFlash& flash = scene.create_object("Hud").add_component<DamageFlash>();
    flash.target = Ref<DamageManager>(hp);
    flash.edges = {Ref<Image>(top), Ref<Image>(left)};
    w.frame();
    EXPECT_EQ(top.color.w, 0.0f) << "nothing shows before a hit";
    EXPECT_EQ(left.color.w, 0.0f);

    // 30 of 600 is 5 percent, small enough to get the least brightness. The tolerance leaves room
    // for a frame of fading.
    hp.hp -= 30; // a light hit
    w.frame();
    EXPECT_NEAR(top.color.w, flash.least, 0.02f);
    EXPECT_FLOAT_EQ(left.color.w, top.color.w * 0.5f) << "each piece its share";
    EXPECT_FLOAT_EQ(top.color.x, 0.9f) << "only the alpha is driven";
    w.run_for_seconds(flash.fade + 0.1f);
    EXPECT_EQ(top.color.w, 0.0f) << "faded";

    // 300 of 600 reaches the peak, and hp is now 270.
    hp.hp -= 300; // half the hit points at once
    w.frame();
    EXPECT_NEAR(top.color.w, flash.peak, 0.02f);
    w.run_for_seconds(flash.fade + 0.1f);
    // A rise from 270 to 600 is no hit, so the edges must stay dark.
    hp.hp = 600; // healed or restarted
    w.frame();
    EXPECT_EQ(top.color.w, 0.0f);
}

TEST(KillCounter, ShowsTheLevelsCountAgainstItsGoalAsItChanges) {
    TestWorld w;
    Scene& scene = SceneManager::start_scene(std::make_unique<Scene>("count"));
    scene.begin();
    Label& text = scene.create_object("KillCount").add_component<Label>();
    // Text left in the label must be cleared even though there is no goal to show.
    text.text = "left from the scene";
    GamePlay::EnemyCount = 0;
    GamePlay::TotalEnemies = 0;
    scene.create_object("Hud").add_component<KillCounter>().text = Ref<Label>(text);
    w.frame();
    EXPECT_EQ(text.text, "") << "no goal, no count";
    // The cases run in order on one counter. A count past the goal is shown as it is (31 / 30),
    // and the last case takes the goal away, so text already on screen has to go.
    const struct {
        int count, goal;
        const char* shown;
    } cases[] = {{0, 30, "DESTROYED 0 / 30"},   {1, 30, "DESTROYED 1 / 30"}, {29, 30, "DESTROYED 29 / 30"},
                 {31, 30, "DESTROYED 31 / 30"}, {0, 4, "DESTROYED 0 / 4"},   {5, 0, ""}};
    for (const auto& c : cases) {
        GamePlay::EnemyCount = c.count;
        GamePlay::TotalEnemies = c.goal;
        w.frame();
        EXPECT_EQ(text.text, c.shown) << c.count << " of " << c.goal;
    }
    // The counts are static; without this the 5 of the last case would reach the next test in the
    // process.
    GamePlay::reset_statics();
}
