// The level run from scene load to its dialogs: settling, the start gate, pause, success and
// failure with their delays, and leaving by restart, next level or the main menu.
#include "FlowWorld.h"

#include "flow/Progress.h"
#include "platform/app/App.h"
#include "platform/input/InputSystem.h"

TEST(LevelFlow, SettlesHalfASecondThenFreezesBehindTheStartGate) {
    FlowWorld w;
    w.frames(1);
    EXPECT_FALSE(w.active("Map"));
    EXPECT_FLOAT_EQ(Time::time_scale(), 1.0f);
    const double started = Time::time();
    const int n = w.frames_until([&] { return w.active("PlayButton"); });
    EXPECT_NEAR(Time::time() - started, 0.5, k_frame + 1e-4);
    EXPECT_FLOAT_EQ(Time::time_scale(), 0.0f);
    const double frozen = Time::time();
    w.frames(120);
    EXPECT_DOUBLE_EQ(Time::time(), frozen) << "frozen until play starts";
    EXPECT_GT(n, 25);

    GameManager::instance->StartGame();
    EXPECT_FLOAT_EQ(Time::time_scale(), 1.0f);
    EXPECT_TRUE(w.active("Map"));
    EXPECT_TRUE(w.active("PauseButton"));
    EXPECT_TRUE(w.active("Minimap"));
    EXPECT_TRUE(GameManager::instance->GamePlayed);
    w.frames(40); // the banner arrives after the load delay
    ASSERT_EQ(mobile_ads().visible_banners().size(), 1u);
    EXPECT_EQ(mobile_ads().visible_banners()[0].position, AdPosition::TopRight);
}

TEST(LevelFlow, SuccessOpensExactlyFourSecondsAfterTheGoalAndOnce) {
    FlowWorld w;
    w.start_play();
    FlowWorld::meet_goal();
    w.frames(1); // the win check runs in this frame, and in every frame after it
    const double met_at = Time::time();
    w.frames_until([&] { return w.active("SuccessPanel"); });
    // The first frame it is open is the one 4 s after the goal was first met.
    EXPECT_NEAR(Time::time() - met_at, 4.0, 1e-4);
    EXPECT_FLOAT_EQ(Time::time_scale(), 0.0f);
    EXPECT_FALSE(w.active("PauseButton"));
    EXPECT_FALSE(w.active("Minimap"));
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 2) << "raised once, although Success ran every frame";
    EXPECT_EQ(FlowWorld::banners_at(AdPosition::BottomRight), 1);
    w.frames(600); // the goal still holds, frozen
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 2);
    EXPECT_EQ(FlowWorld::banners_at(AdPosition::BottomRight), 1);
    EXPECT_EQ(Log::count("0"), 1u) << "the Cash line is written once";
}

TEST(LevelFlow, PauseHoldsAPendingSuccess) {
    FlowWorld w;
    w.start_play();
    FlowWorld::meet_goal();
    w.frames(120); // 2 s into the 4 s; the goal goes on holding
    GameManager::instance->OnTapPause();
    EXPECT_TRUE(w.active("PausedPanel"));
    EXPECT_FALSE(w.active("Controls"));
    EXPECT_FALSE(w.active("PauseButton"));
    w.frames(600);
    EXPECT_FALSE(w.active("SuccessPanel"));
    GameManager::instance->OnTapResume();
    EXPECT_FALSE(w.active("PausedPanel"));
    EXPECT_TRUE(w.active("PauseButton"));
    const double resumed = Time::time();
    w.frames_until([&] { return w.active("SuccessPanel"); });
    EXPECT_NEAR(Time::time() - resumed, 2.0, k_frame + 1e-4);
}

TEST(LevelFlow, PauseAndResumeAskForTheirBannersAndTheFullScreenAd) {
    FlowWorld w(1, 1.0f);
    w.start_play();
    w.frames(60); // the video network has an ad by now
    ASSERT_TRUE(video_ads().is_ready());
    GameManager::instance->OnTapPause();
    EXPECT_FLOAT_EQ(Time::time_scale(), 0.0f);
    EXPECT_TRUE(video_ads().showing());
    ASSERT_EQ(mobile_ads().live_banners().size(), 1u);
    EXPECT_EQ(mobile_ads().live_banners()[0].position, AdPosition::BottomRight);
    GameManager::instance->OnTapResume();
    ASSERT_EQ(mobile_ads().live_banners().size(), 1u);
    EXPECT_EQ(mobile_ads().live_banners()[0].position, AdPosition::TopRight);
}

TEST(LevelFlow, FailureOpensAfterItsDelay) {
    FlowWorld w;
    w.start_play();
    const double at = Time::time();
    GameManager::instance->OnFailAfter(3.0f);
    w.frames_until([&] { return w.active("FailedPanel"); });
    EXPECT_NEAR(Time::time() - at, 3.0, k_frame + 1e-4);
    EXPECT_FALSE(w.active("Controls"));
    EXPECT_FALSE(w.active("PauseButton"));
    EXPECT_FLOAT_EQ(Time::time_scale(), 0.0f);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 1);
    EXPECT_EQ(FlowWorld::banners_at(AdPosition::BottomRight), 1);
}

TEST(LevelFlow, GoalAndDeathTogetherOpenOnlyTheFirstDialog) {
    // Due in the same frame: the success runs first; the failure's dialog stays shut, yet its
    // banner and full-screen ad requests run.
    {
        FlowWorld w(1, 1.0f);
        w.start_play();
        w.frames(60);
        ASSERT_TRUE(video_ads().is_ready());
        GameManager::instance->Success();
        GameManager::instance->OnFailAfter(4.0f);
        w.frames(241);
        EXPECT_TRUE(w.active("SuccessPanel"));
        EXPECT_FALSE(w.active("FailedPanel"));
        EXPECT_EQ(FlowWorld::banners_at(AdPosition::BottomRight), 2);
        EXPECT_TRUE(video_ads().showing());
        EXPECT_EQ(mobile_ads().calls("interstitial.show").size(), 1u) << "the second ad request fell back";
        EXPECT_EQ(GlobalScripts::CurrLevelIndex, 2);
    }
    // The death's dialog comes first: the success, due later, is held by the frozen game.
    {
        FlowWorld w;
        w.start_play();
        GameManager::instance->OnFailAfter(3.0f);
        FlowWorld::meet_goal();
        w.frames(600);
        EXPECT_TRUE(w.active("FailedPanel"));
        EXPECT_FALSE(w.active("SuccessPanel"));
        EXPECT_EQ(GlobalScripts::CurrLevelIndex, 1);
        EXPECT_EQ(Prefs::get_int(Progress::k_open_levels), 0);
    }
}

TEST(LevelFlow, NextLevelAfterIndexFiveRestartsTheChainAtZero) {
    FlowWorld w(5);
    w.start_play();
    GameManager::instance->OnSuccess();
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 6);
    const auto loads = SceneManager::load_count();
    GameManager::instance->OnTapNext();
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
    w.frames(1);
    EXPECT_EQ(SceneManager::load_count(), loads + 1);
    EXPECT_EQ(SceneManager::active_scene_name(), "Gameplay 1");
    EXPECT_FALSE(w.active("SuccessPanel"));
    EXPECT_FALSE(GameDialogs::instance->diaCalled);
    // The banner asked for on leaving is gone once the new scene starts; none until play.
    w.frames(2);
    EXPECT_TRUE(mobile_ads().live_banners().empty());
    EXPECT_EQ(w.object("Hero").transform().position(), Vec3(0, 0, 0)) << "placed at level 0";
}

TEST(LevelFlow, RestartAfterAWinPlaysTheFollowingLevel) {
    FlowWorld w(2);
    w.start_play();
    GameManager::instance->OnSuccess();
    ASSERT_EQ(GlobalScripts::CurrLevelIndex, 3);
    const auto loads = SceneManager::load_count();
    GameManager::instance->OnTapRestart();
    EXPECT_FLOAT_EQ(Time::time_scale(), 1.0f);
    EXPECT_EQ(Prefs::get_int(Progress::k_stored_to_load), 0);
    w.frames_until([&] { return SceneManager::load_count() > loads; }, 100);
    ASSERT_EQ(SceneManager::load_count(), loads + 1);
    w.frames(1);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 3);
    EXPECT_EQ(w.object("Hero").transform().position(), Vec3(30, 0, 0));
    w.frames_until([&] { return w.active("PlayButton"); });
    EXPECT_FLOAT_EQ(Time::time_scale(), 0.0f);
}

TEST(LevelFlow, MainMenuFromADialogArrivesFrozen) {
    FlowWorld w;
    w.start_play();
    GameManager::instance->OnFailAfter(0.5f);
    w.frames(60);
    ASSERT_TRUE(w.active("FailedPanel"));
    GameManager::instance->OnTapMain();
    w.frames(1);
    EXPECT_EQ(SceneManager::active_scene_index(), 0);
    EXPECT_FLOAT_EQ(Time::time_scale(), 0.0f);
    EXPECT_TRUE(mobile_ads().live_banners().empty());
}

TEST(LevelFlow, QuittingFromALevelMarksTheStoredLevel) {
    FlowWorld w;
    w.start_play();
    Prefs::set_int(Progress::k_stored_to_load, 0);
    w.engine().shutdown();
    EXPECT_EQ(Prefs::get_int(Progress::k_stored_to_load), 1);
}

TEST(LevelFlow, TheGoalSchedulesOneSuccessPerRunAndIsMetByPassingIt) {
    {
        FlowWorld w;
        w.start_play();
        FlowWorld::meet_goal();
        w.frames(1);
        const std::size_t pending = w.scene().invokes().size();
        w.frames(200); // the goal goes on holding
        EXPECT_LE(w.scene().invokes().size(), pending) << "no further success calls pile up";
    }
    {
        FlowWorld w; // goal 4
        w.start_play();
        GamePlay::EnemyCount = 5; // two kills in one frame took the count past the goal
        w.frames(1);
        const double met_at = Time::time();
        w.frames_until([&] { return w.active("SuccessPanel"); });
        EXPECT_NEAR(Time::time() - met_at, 4.0, 1e-4);
    }
    {
        FlowWorld w(std::nullopt, 0.0f, 0); // a level whose goal was never set
        w.start_play();
        w.frames(600);
        EXPECT_FALSE(w.active("SuccessPanel")) << "no enemy fell: nothing is won";
    }
}

TEST(LevelFlow, LeavingTheLevelDropsAPendingSuccessOrFailure) {
    // Restart from the pause dialog a few frames before the outcome was due: the background
    // load runs the old scene on at time scale 1, yet the outcome never runs there.
    for (const bool success : {true, false}) {
        SCOPED_TRACE(success ? "success pending" : "failure pending");
        FlowWorld w(1);
        w.start_play();
        if (success) {
            FlowWorld::meet_goal();
        } else {
            GameManager::instance->OnFailAfter(4.0f);
        }
        w.frames(239); // the frame before the dialog
        GameManager::instance->OnTapPause();
        GameManager::instance->OnTapRestart();
        const auto loads = SceneManager::load_count();
        w.frames_until([&] { return SceneManager::load_count() > loads; }, 200);
        ASSERT_EQ(SceneManager::load_count(), loads + 1);
        EXPECT_EQ(GlobalScripts::CurrLevelIndex, 1) << "the same level is played again";
        EXPECT_EQ(Prefs::get_int(Progress::k_open_levels), 0);
        EXPECT_EQ(FlowWorld::banners_at(AdPosition::BottomRight), 1) << "only the pause dialog's banner";
    }
    // Next and the main menu drop them too (they load at the end of the same frame).
    for (const char* button : {"OnTapNext", "OnTapMain"}) {
        SCOPED_TRACE(button);
        FlowWorld w(1);
        w.start_play();
        GameManager& manager = *GameManager::instance;
        manager.Success();
        manager.OnFailAfter(3.0f);
        manager.call(button);
        EXPECT_FALSE(manager.is_invoking("OnSuccess"));
        EXPECT_FALSE(manager.is_invoking("OnFail"));
    }
}

TEST(LevelFlow, LosingTheFocusPausesOnlyAPlayedLevelAndOnlyThePlayerResumes) {
    FlowWorld w;
    InputSystem input(false); // fed by hand, as the window's events would feed it
    auto lose_focus = [&](Uint32 type, Uint8 window_event) {
        SDL_Event e{};
        e.type = type;
        e.window.event = window_event;
        input.handle_event(e);
    };
    w.frames_until([&] { return w.active("PlayButton"); });
    lose_focus(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    w.frames(2);
    EXPECT_FALSE(w.active("PausedPanel")) << "frozen behind the start gate, nothing to pause";

    w.start_play();
    lose_focus(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    w.frames(2);
    EXPECT_FALSE(w.active("PausedPanel")) << "gaining the focus is no loss";
    lose_focus(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    w.frames(1);
    EXPECT_TRUE(w.active("PausedPanel"));
    EXPECT_FLOAT_EQ(Time::time_scale(), 0.0f);
    const int paused_banners = FlowWorld::banners_at(AdPosition::BottomRight);

    // Coming back changes nothing by itself; another loss while paused asks for no more ads.
    lose_focus(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    lose_focus(SDL_APP_WILLENTERBACKGROUND, 0);
    w.frames(300);
    EXPECT_TRUE(w.active("PausedPanel"));
    EXPECT_FLOAT_EQ(Time::time_scale(), 0.0f);
    EXPECT_EQ(FlowWorld::banners_at(AdPosition::BottomRight), paused_banners);

    GameManager::instance->OnTapResume();
    w.frames(1);
    EXPECT_FLOAT_EQ(Time::time_scale(), 1.0f);
    lose_focus(SDL_APP_WILLENTERBACKGROUND, 0); // a phone sends the app to the background
    w.frames(1);
    EXPECT_TRUE(w.active("PausedPanel"));

    // Once the level is over its dialog stays as it is.
    GameManager::instance->OnTapResume();
    GameManager::instance->OnFailAfter(0.1f);
    w.frames_until([&] { return w.active("FailedPanel"); });
    App::notify_focus_lost();
    w.frames(2);
    EXPECT_FALSE(w.active("PausedPanel"));
    EXPECT_TRUE(w.active("FailedPanel"));
}
