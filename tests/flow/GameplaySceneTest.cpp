// The shipped gameplay scene played headless from its load, through its own buttons, as a
// player would tap them: start gate, pause, resume, a won level and the next level.
#include "FlowWorld.h"

#include "flow/GamePlay.h"
#include "flow/Progress.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Tappable.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiTypes.h"

namespace {
// Drives the gameplay scene by object name: it owns the world and its systems, and each lookup
// goes to the scene active at that moment, so the same helpers work before and after a level
// reload. Raw pointers taken from find belong to the scene and should not be kept across a load.
class ShippedScene {
  public:
    ShippedScene() {
        AdNetworks::install(std::make_unique<DesktopMobileAds>(DesktopAdConfig{}),
                            std::make_unique<DesktopVideoAds>(DesktopAdConfig{}));
        // Both systems are added before the load, so they are already in place when the scene's
        // objects come in. Silent output still keeps the play records that played() counts.
        world_.add_system<AdSystem>();
        audio_ = &world_.add_system<AudioSystem>(AudioSystem::Output::Silent);
        world_.load("Gameplay 1");
    }
    // Any logged error or warning fails the test, even when its expectations all held. The body
    // runs before world_ is destroyed, and also after an ASSERT has left the test early.
    ~ShippedScene() {
        for (std::string_view line : Log::recent()) {
            if (line.starts_with("error") || line.starts_with("warning")) ADD_FAILURE() << line;
        }
    }
    void frames(int n) { world_.frames(n); }
    // Returns the first object of that name, inactive ones included, or null; FlowWorld::object
    // takes the last match and throws instead.
    GameObject* find(const std::string& name) const {
        for (const auto& o : SceneManager::active_scene()->objects()) {
            if (o->name() == name) return o.get();
        }
        return nullptr;
    }
    // Needs every parent active too. A name the scene lacks also reads as not shown.
    bool shown(const std::string& name) const { return find(name) && find(name)->active_in_hierarchy(); }
    /// A finger tap on the named button; false when it takes none.
    bool tap(const std::string& name) {
        GameObject* g = find(name);
        Button* b = g ? g->get_component<Button>() : nullptr;
        return b && static_cast<Tappable*>(b)->tap();
    }

    /// Times the clip was started so far.
    int played(const std::string& clip) const {
        // The count runs from the start of the world, so a test interested in one tap takes the
        // value before it and compares.
        int n = 0;
        for (const PlayRecord& r : audio_->played()) n += r.clip == clip;
        return n;
    }
    AudioSource& music() const { return *find("Main Camera")->get_component<AudioSource>(); }

  private:
    TestWorld world_;
    // Points into world_, which owns the system.
    AudioSystem* audio_ = nullptr;
};
} // namespace

TEST(GameplayScene, PlaysFromLoadThroughItsButtons) {
    ShippedScene s;
    // Stored before the first frame; the win below then raises it from 2 to 3.
    Prefs::set_int(Progress::k_open_levels, 2);
    s.frames(1);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 1) << "a fresh process plays level index 1";
    EXPECT_EQ(GamePlay::TotalEnemies, 6) << "the wave table's goal of level index 1";
    EXPECT_EQ(s.find("MissionLabel")->get_component<Label>()->text,
              "Be the Monster Hero and Destroy all Tanks & Helicopters");
    EXPECT_FALSE(s.shown("PlayButton"));
    EXPECT_FALSE(s.tap("PlayButton"));
    // With the frame above this makes 31 frames of 1/60 s, just past the half second of settling.
    s.frames(30);
    ASSERT_TRUE(s.shown("PlayButton"));
    EXPECT_FLOAT_EQ(Time::time_scale(), 0.0f);
    EXPECT_FALSE(s.music().is_playing()) << "the music stops while the scene settles";

    ASSERT_TRUE(s.tap("PlayButton"));
    EXPECT_FALSE(s.shown("PlayButton")) << "the start gate goes away";
    EXPECT_TRUE(s.shown("PauseButton"));
    EXPECT_TRUE(s.shown("MinimapFrame"));
    EXPECT_TRUE(s.shown("ActionControls"));
    EXPECT_TRUE(s.shown("MobileControls"));
    EXPECT_FALSE(s.shown("ControlsHint")) << "one hint line: the HUD's pill alone teaches the controls";
    EXPECT_FLOAT_EQ(Time::time_scale(), 1.0f);

    s.frames(30);
    const int clicks = s.played("button_click");
    ASSERT_TRUE(s.tap("PauseButton"));
    EXPECT_EQ(s.played("button_click"), clicks + 2) << "the button's own click and the dialog's sound";
    EXPECT_TRUE(s.shown("PausedPanel"));
    EXPECT_FALSE(s.shown("PauseButton"));
    EXPECT_FLOAT_EQ(Time::time_scale(), 0.0f);
    EXPECT_FALSE(s.shown("ActionControls"));
    ASSERT_TRUE(s.tap("PausedResume"));
    EXPECT_FALSE(s.shown("PausedPanel"));
    EXPECT_TRUE(s.shown("ActionControls"));
    EXPECT_FALSE(s.shown("ControlsHint")) << "the hint leaves with the first pause";
    EXPECT_FLOAT_EQ(Time::time_scale(), 1.0f);

    // Sets the count straight to the goal of 6 instead of destroying enemies; the win check finds
    // it in the next frame.
    GamePlay::EnemyCount = 6;
    // The dialog is due 4 s, or 240 frames, after the check sees the goal: still shut at 239, open
    // by 241.
    s.frames(239);
    EXPECT_FALSE(s.shown("SuccessPanel"));
    s.frames(2);
    ASSERT_TRUE(s.shown("SuccessPanel"));
    EXPECT_FALSE(s.shown("PauseButton"));
    EXPECT_EQ(s.played("level_complete"), 1);
    EXPECT_EQ(s.played("level_fail"), 0);
    EXPECT_EQ(Prefs::get_int(Progress::k_open_levels), 3);
    EXPECT_EQ(Prefs::get_int(Progress::k_level_open), 2);

    ASSERT_TRUE(s.tap("SuccessNext"));
    s.frames(2); // the load at the end of the first, the new scene's start in the second
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 2);
    EXPECT_FALSE(s.shown("SuccessPanel")) << "the reloaded scene starts over";
    // The count is static, so without a reset the 6 from the won run would carry into this one.
    EXPECT_EQ(GamePlay::EnemyCount, 0);
    s.frames(30);
    EXPECT_TRUE(s.shown("PlayButton"));
}

TEST(GameplayScene, FailedLevelGoesBackToTheMenuFrozen) {
    ShippedScene s;
    GamePlay::TotalEnemies = 3;
    s.frames(31);
    ASSERT_TRUE(s.tap("PlayButton"));
    GameManager::instance->OnFailAfter(3.0f);
    // 3 s are 180 frames; the extra one absorbs rounding in the summed frame times.
    s.frames(181);
    ASSERT_TRUE(s.shown("FailedPanel"));
    EXPECT_FALSE(s.shown("SuccessPanel"));
    EXPECT_EQ(s.played("level_fail"), 1);
    ASSERT_TRUE(s.tap("FailedMenu"));
    s.frames(1);
    EXPECT_EQ(SceneManager::active_scene_index(), 0);
    // The dialog's freeze outlives the scene change, because the time scale is not part of a
    // scene.
    EXPECT_FLOAT_EQ(Time::time_scale(), 0.0f);
}
