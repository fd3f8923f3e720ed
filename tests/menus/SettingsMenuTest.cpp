// The settings screen of the shipped main menu: what it changes reaches the mixer, the input and
// the settings file, a rebinding takes the next key or pad button, and the defaults come back.
#include "MenuWorld.h"

#include "menus/SettingsMenu.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "tests/input/SdlEvents.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

namespace {
using nlohmann::json;

// Loads the real Main Menu scene, opens its settings screen and drives it with button taps, slider
// changes and SDL events. SetUp extends the one in MenuWorld: it loads the settings again with a
// user file in a temporary directory, hands them to the mixer and the input, then taps
// SettingsButton. The tests compare the live systems, the texts on screen and the saved JSON file
// with each other. Objects are found by path, so the tests depend on the object names in the
// shipped scene.
class SettingsMenuTest : public MenuWorld {
  protected:
    void SetUp() override {
        MenuWorld::SetUp();
        // The base SetUp has already loaded settings with another user file; they are dropped so
        // that saves go to this test's own file.
        Settings::reset();
        ASSERT_TRUE(Settings::load(std::string(MH_SOURCE_DIR) + "/assets/settings/defaults.json", user()));
        // The audio and input systems were created under the first load, so both are told to read
        // their values again.
        audio_->load_volumes_from_settings();
        input().load_bindings_from_settings();
        LoadReport report;
        ASSERT_TRUE(SceneManager::load_now("Main Menu", report)) << report.text();
        frames(1);
        tap("Canvas/SettingsButton");
        frames(1);
        ASSERT_TRUE(find("Settings/Panel")->active_in_hierarchy());
    }
    std::filesystem::path user() const { return dir_ / "settings.json"; }
    // Reads the file afresh on each call, so a check sees what is on disk at that moment. Text
    // that is not valid JSON makes the parse throw and the test fail.
    json saved() const { return json::parse(read_bytes(user())); }
    InputSystem& input() { return *world_->engine().system<InputSystem>(); }
    /// An object by its path below one of the scene's root objects ("Canvas/SettingsButton").
    static GameObject* find(const std::string& path) {
        const std::string root = path.substr(0, path.find('/'));
        for (const auto& o : SceneManager::active_scene()->objects()) {
            // A root must match by name and have no parent, otherwise a nested object of the same
            // name could be taken as the start.
            if (o->name() != root || o->transform().parent()) continue;
            if (root == path) return o.get();
            // The added 1 skips the slash: "Canvas/SettingsButton" gives the root "Canvas" and the
            // rest "SettingsButton". If the rest is not found the loop goes on, as another root
            // may have the same name.
            if (Transform* t = o->transform().find(path.substr(root.size() + 1))) return &t->game_object();
        }
        return nullptr;
    }
    static GameObject& box(const std::string& path) {
        GameObject* g = find("Settings/Panel/Box/" + path);
        // Throwing ends the test with the missing path in the message, where a null pointer would
        // crash it.
        if (!g) throw std::runtime_error("no " + path);
        return *g;
    }
    static void tap(const std::string& name) {
        // Names that begin with "Canvas/" are looked up from the scene's roots, others inside the
        // settings box. rfind with position 0 matches only at the start of the string.
        GameObject* g = name.rfind("Canvas/", 0) == 0 ? find(name) : &box(name);
        ASSERT_TRUE(g->get_component<Button>()->tap()) << name;
    }
    static std::string caption(const std::string& path) {
        return box(path + "/Caption").get_component<Label>()->text;
    }
    void press(SDL_Scancode key) {
        // The key stays down for a whole frame before its release, so code that polls once per
        // frame sees both changes.
        input().handle_event(sdl_events::key(key, true));
        frames(1);
        input().handle_event(sdl_events::key(key, false));
        frames(1);
    }
    /// Holds a key over one frame and reports whether the named button was held.
    bool key_holds(SDL_Scancode key, const char* button) {
        input().handle_event(sdl_events::key(key, true));
        frames(1);
        // Has to be read before the release is fed in, while the frame that saw the key down is
        // still the current one.
        const bool held = VirtualInput::button(button);
        input().handle_event(sdl_events::key(key, false));
        frames(1);
        return held;
    }

    // Gives each test its own settings file, so a save in one cannot change the start of another.
    TempDir dir_;
};

TEST_F(SettingsMenuTest, VolumesAndLookReachTheMixerAndTheInputAndAreKept) {
    ASSERT_FLOAT_EQ(audio_->mixer().music, 0.8f);
    box("MusicSlider").get_component<Slider>()->change(0.3f); // a drag on the slider
    EXPECT_FLOAT_EQ(audio_->mixer().music, 0.3f);
    EXPECT_EQ(box("MusicValue").get_component<Label>()->text, "30%") << "its value label follows";
    tap("MasterDown");
    tap("MasterDown");
    // Two taps lower the master from 1.0 to 0.8, so one step is 0.1. Repeated float steps need not
    // land exactly on 0.8, hence the tolerance.
    EXPECT_NEAR(audio_->mixer().master, 0.8f, 1e-5f);
    tap("EffectsUp"); // already at the top
    EXPECT_FLOAT_EQ(audio_->mixer().effects, 1.0f);
    // The bus gain is master times music, here 0.8 × 0.3 = 0.24.
    EXPECT_NEAR(audio_->mixer().bus_gain(AudioBus::Music), 0.8f * 0.3f, 1e-5f)
        << "what a music voice reaches";

    box("LookSlider").get_component<Slider>()->change(2.0f);
    EXPECT_FLOAT_EQ(input().mouse_look_sensitivity, 2.0f);
    // A slider value of 2.0 gives 3.0 for touch, 1.5 times the mouse value.
    EXPECT_FLOAT_EQ(input().touch_look_sensitivity, 3.0f) << "the touch rate keeps its own factor";

    EXPECT_FLOAT_EQ(saved()["audio"]["music"].get<float>(), 0.8f) << "slider moves are written on closing";
    tap("CloseSettings");
    EXPECT_FALSE(find("Settings/Panel")->active_self());
    EXPECT_FLOAT_EQ(saved()["audio"]["music"].get<float>(), 0.3f);
    EXPECT_NEAR(saved()["audio"]["master"].get<float>(), 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(saved()["look"]["sensitivity"].get<float>(), 2.0f);
}

TEST_F(SettingsMenuTest, TheBackKeyClosesTheScreenAndGoesNoFurther) {
    MainMenu::ads = true; // armed: a back press would open the exit dialog
    VirtualInput::press_back();
    frames(1);
    EXPECT_FALSE(find("Settings/Panel")->active_self());
    EXPECT_FALSE(find("Canvas/ExitDialog")->active_self()) << "the menu did not take the same press";
    VirtualInput::press_back();
    frames(1);
    EXPECT_TRUE(find("Canvas/ExitDialog")->active_self()) << "with the screen closed the key is the menu's";
}

TEST_F(SettingsMenuTest, SliderMovesAreKeptWhenTheGameLosesFocusWithTheScreenOpen) {
    box("EffectsSlider").get_component<Slider>()->change(0.4f);
    // The panel is not closed in this test, so the save has to come from the background notice and
    // not from CloseSettings.
    App::notify_background(); // a phone may end the game from here without another word
    frames(1);
    EXPECT_FLOAT_EQ(saved()["audio"]["effects"].get<float>(), 0.4f);
}

TEST_F(SettingsMenuTest, ARebindingTakesTheNextKeyAndReachesTheInput) {
    EXPECT_EQ(caption("Binding Jump/Key"), "Space");
    // Shows that Space works beforehand, so its failure after the rebinding can only come from the
    // rebinding.
    ASSERT_TRUE(key_holds(SDL_SCANCODE_SPACE, "Jump"));

    tap("Binding Jump/Key");
    EXPECT_EQ(caption("Binding Jump/Key"), "...");
    EXPECT_TRUE(input().capturing());
    press(SDL_SCANCODE_K);
    EXPECT_EQ(caption("Binding Jump/Key"), "K");
    // The list is replaced, not extended: K is its single entry, which is why Space stops working
    // below.
    EXPECT_EQ(saved()["keys"]["Jump"], json::array({"K"})) << "saved at once";
    EXPECT_TRUE(key_holds(SDL_SCANCODE_K, "Jump"));
    EXPECT_FALSE(key_holds(SDL_SCANCODE_SPACE, "Jump"));

    // An axis direction; Escape cancels and keeps what was bound.
    tap("Binding Move left/Key");
    EXPECT_EQ(box("Tapabindingtochangeit").get_component<Label>()->text,
              "Press a key for Move left (Esc cancels)");
    press(SDL_SCANCODE_J);
    // A direction is one half of an axis and not a named button, so key_holds cannot test it. The
    // lambda holds J for one frame and reads the axis, where a negative value means left.
    EXPECT_TRUE([&] {
        input().handle_event(sdl_events::key(SDL_SCANCODE_J, true));
        frames(1);
        const bool left = VirtualInput::axis("Horizontal") < 0.0f;
        input().handle_event(sdl_events::key(SDL_SCANCODE_J, false));
        frames(1);
        return left;
    }());
    tap("Binding Crouch/Key");
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(input().capturing());
    EXPECT_EQ(caption("Binding Crouch/Key"), "C");
    EXPECT_TRUE(key_holds(SDL_SCANCODE_C, "Crouch"));
    EXPECT_FALSE(VirtualInput::back_pressed()) << "the Escape that cancelled is no back key";
}

TEST_F(SettingsMenuTest, APadButtonRebindsThePadBinding) {
    tap("Binding Kick/Pad");
    // The event is filled in by hand, so the test needs no real controller.
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 3;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
    input().handle_event(e);
    frames(1);
    EXPECT_EQ(caption("Binding Kick/Pad"), "y");
    EXPECT_EQ(saved()["pad"]["kick"], json::array({"y"}));
    // The captured press is released first, so the next one is a fresh press that tests the new
    // binding and not the capture.
    e.type = SDL_CONTROLLERBUTTONUP;
    input().handle_event(e);
    frames(1);
    e.type = SDL_CONTROLLERBUTTONDOWN;
    input().handle_event(e);
    frames(1);
    EXPECT_TRUE(VirtualInput::button("kick"));
}

TEST_F(SettingsMenuTest, RestoreDefaultsPutsEverythingBackAndClearsTheFile) {
    // Changes a volume, two video switches and a key, so the restore has something to undo in
    // several groups.
    box("MasterSlider").get_component<Slider>()->change(0.2f);
    tap("VsyncSwitch");
    EXPECT_EQ(caption("VsyncSwitch"), "OFF");
    tap("FullscreenSwitch");
    EXPECT_TRUE(Settings::get_bool("/video/fullscreen"));
    tap("Binding Jump/Key");
    press(SDL_SCANCODE_K);

    tap("RestoreDefaults");
    EXPECT_FLOAT_EQ(audio_->mixer().master, 1.0f);
    EXPECT_FLOAT_EQ(box("MasterSlider").get_component<Slider>()->value, 1.0f);
    EXPECT_EQ(caption("VsyncSwitch"), "ON");
    EXPECT_EQ(caption("FullscreenSwitch"), "OFF");
    EXPECT_EQ(caption("Binding Jump/Key"), "Space");
    EXPECT_TRUE(key_holds(SDL_SCANCODE_SPACE, "Jump"));
    const json file = saved();
    // Restored groups disappear from the user file instead of being written out with default
    // values.
    for (const char* group : {"audio", "keys", "pad"}) EXPECT_FALSE(file.contains(group)) << group;
    // The video group itself is still in the file, just without vsync. The const json needs the
    // key to exist, because operator[] cannot add it here.
    EXPECT_FALSE(file["video"].contains("vsync"));
}
} // namespace
