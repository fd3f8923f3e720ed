// A headless world for the menu tests: the menus built in code with real buttons, sounds and ad
// stand-ins, fresh statics, and frames of 1/60 s.
#pragma once

#include "ads/AdScript.h"
#include "flow/GlobalScripts.h"
#include "game/GameTypes.h"
#include "menus/MainMenu.h"
#include "menus/MissionOneSelection.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdSystem.h"
#include "platform/ads/DesktopMobileAds.h"
#include "platform/ads/DesktopVideoAds.h"
#include "platform/app/App.h"
#include "platform/app/Log.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Builds the world the menu tests run in and gives them helpers to open a menu, advance frames and
// read what was recorded. SetUp creates the world, installs desktop ad networks and loads the
// default settings before it adds the input, ad and audio systems. Each open function starts a new
// scene, wires the component while its host is inactive, then activates the host and runs one
// frame. The counting helpers read from the ad networks and the audio system, not from the menus.
class MenuWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        world_ = std::make_unique<TestWorld>();
        App::set_url_opener([](const std::string&) { return true; });
        AdNetworks::install(std::make_unique<DesktopMobileAds>(DesktopAdConfig{}),
                            std::make_unique<DesktopVideoAds>(DesktopAdConfig{}));
        const std::filesystem::path user = std::filesystem::temp_directory_path() / "mh_menu_settings.json";
        // The file name is the same in each run, so a file left by an earlier run is removed
        // before its values can override the defaults.
        std::filesystem::remove(user);
        ASSERT_TRUE(Settings::load(std::string(MH_SOURCE_DIR) + "/assets/settings/defaults.json", user));
        world_->add_system<InputSystem>(false);
        world_->add_system<AdSystem>();
        // Even with silent output the system lists the clips it was asked to play, and clicks
        // counts that list.
        audio_ = &world_->add_system<AudioSystem>(AudioSystem::Output::Silent);
        std::string error;
        click_ = AssetLibrary::load<AudioClip>("audio/button_click.json", error);
        ASSERT_TRUE(click_) << error;
    }
    void TearDown() override { world_.reset(); }

    /// A scene with the ad service and a sound source for the menu component.
    Scene& new_scene(const std::string& name, int index) {
        // SceneManager takes ownership of the scene, so the returned reference is good only as
        // long as the manager keeps that scene.
        Scene& s = SceneManager::start_scene(std::make_unique<Scene>(name, index));
        s.create_object("Ads").add_component<AdScript>();
        return s;
    }
    GameObject& object(Scene& s, const std::string& name, Transform* parent = nullptr) {
        return s.create_object(name, parent);
    }
    MainMenu& open_main_menu(bool panel_shown = true) {
        Scene& s = new_scene("Main Menu", 0);
        GameObject& host = s.create_object("Menu");
        host.add_component<AudioSource>();
        host.set_active(false); // wire the fields before the component wakes
        MainMenu& m = host.add_component<MainMenu>();
        m.buttonSound = Asset<AudioClip>{"audio/button_click.json", click_};
        m.dialogexit = Ref<GameObject>(object(s, "ExitDialog"));
        m.dialogexit->set_active(false);
        m.play = Ref<GameObject>(object(s, "Play"));
        m.feedback = Ref<GameObject>(object(s, "Rate"));
        m.exitbt = Ref<GameObject>(object(s, "Exit"));
        m.Privicy_penal = Ref<GameObject>(object(s, "PrivacyPanel"));
        // Set before the menu wakes, so a test can tell a panel that the menu hid from one that
        // was never shown.
        m.Privicy_penal->set_active(panel_shown);
        // Activation wakes the component with its references in place; the frame after it gives
        // the menu a first update before the test looks.
        host.set_active(true);
        frames(1);
        return m;
    }
    MissionOneSelection& open_level_selection(int buttons = 8) {
        Scene& s = new_scene("Level Selection", 1);
        GameObject& host = s.create_object("Selection");
        host.add_component<AudioSource>();
        host.set_active(false);
        MissionOneSelection& m = host.add_component<MissionOneSelection>();
        m.buttonSound = Asset<AudioClip>{"audio/button_click.json", click_};
        m.loading = Ref<GameObject>(object(s, "Loading"));
        m.loading->set_active(false);
        for (int i = 0; i < buttons; ++i) {
            GameObject& b = object(s, "Level" + std::to_string(i + 1));
            // Buttons start locked, not interactable and with their lock showing, so an open
            // button is the menu's own doing.
            b.add_component<Button>().interactable = false;
            // The lock has to be the button's first child, because open looks at child 0.
            object(s, "Lock", &b.transform());
            m.levelsContent.emplace_back(b);
        }
        host.set_active(true);
        frames(1);
        return m;
    }
    void frames(int n) { world_->frames(n); }
    // Relies on the network installed in SetUp; with another type the reference cast throws
    // std::bad_cast.
    static DesktopMobileAds& mobile_ads() { return dynamic_cast<DesktopMobileAds&>(AdNetworks::mobile()); }
    static int banners(AdPosition p) {
        int n = 0;
        // A banner created twice at one position counts as 2, so a test that expects 1 also
        // catches duplicates.
        for (const auto& b : mobile_ads().live_banners()) n += b.position == p;
        return n;
    }
    // Adds interstitials of the mobile network and shows of the video network, so a test need not
    // know which of them was asked.
    static int full_screen_requests() {
        int n = static_cast<int>(mobile_ads().calls("interstitial.show").size());
        for (const AdCall& c : dynamic_cast<DesktopVideoAds&>(AdNetworks::video()).calls())
            n += c.op == "video.show";
        return n;
    }
    // Counts each sound played in this world, whatever the clip, so tests compare it with a value
    // taken beforehand.
    int clicks() const { return static_cast<int>(audio_->played().size()); }
    // Open needs both signs to agree: the button reacts and its lock is hidden. The index must lie
    // within the list and the button must have a child.
    static bool open(const std::vector<Ref<GameObject>>& buttons, int i) {
        return buttons[static_cast<std::size_t>(i)]->get_component<Button>()->interactable &&
               !buttons[static_cast<std::size_t>(i)]->transform().child(0).game_object().active_self();
    }

    std::unique_ptr<TestWorld> world_;
    // Not owned: it points to a system inside world_ and must not be used once TearDown has reset
    // that.
    AudioSystem* audio_ = nullptr;
    std::shared_ptr<AudioClip> click_;
};
