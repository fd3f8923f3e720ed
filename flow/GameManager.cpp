/*
 * Drives a level from loading to leaving it. The scene settles briefly and freezes until
 * StartGame; from then on playing_ decides whether the back key and a lost focus pause the game
 * and whether health regrows. Success and OnFailAfter only schedule their outcome by name in game
 * time, and OnSuccess and OnFail later open the dialog through GameDialogs. Each way out of the
 * level clears playing_ and cancels pending outcomes before it loads a scene.
 */
#include "flow/GameManager.h"

#include "ads/AdScript.h"
#include "flow/Difficulty.h"
#include "flow/GameDialogs.h"
#include "flow/GlobalScripts.h"
#include "flow/PlayerHealth.h"
#include "flow/Progress.h"
#include "platform/app/App.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"
#include "platform/prefs/Prefs.h"

void GameManager::describe(Describe<GameManager>& d) {
    MH_FIELDS(d, PlayButton, TimeDelay, GamePlayed, time, map, obj1, Controls);
    MH_METHODS(d, StartGame, OnTapPause, OnTapResume, OnTapRestart, OnTapMain, OnTapNext, Success, OnSuccess,
               OnFailAfter, OnFail, OnSuccessAfter, OnSuccessRate, ShowAltAdds);
}

// The difficulty is taken here, before start runs, so in_play already holds this level's value
// when StartGame tests it.
void GameManager::awake() {
    instance = self();
    // The level plays at the difficulty chosen when it loads.
    Difficulty::take_for_level();
}

void GameManager::start() {
    // Takes the current count as the baseline, so focus lost before this level began does not
    // pause it.
    focus_losses_seen_ = App::focus_losses();
    start_routine(settle());
}

void GameManager::regrow_player_forms() {
    for (const Ref<GameObject>& form : player_forms_) {
        // A form may have been destroyed since StartGame collected it, hence the lookup on each
        // pass.
        GameObject* g = form.try_get();
        if (!g) continue;
        if (PlayerHealth* health = g->get_component<PlayerHealth>())
            health->regrow(Difficulty::k_regrow_share, Difficulty::k_regrow_after, Time::delta_time());
    }
}

// Negative times mean "not yet". Play started at 0.5 with the goal met at 90.5 gives 90 seconds,
// however long the dialog takes to open afterwards.
double GameManager::play_seconds() const {
    if (play_started_ < 0.0) return 0.0;
    return (goal_met_ >= 0.0 ? goal_met_ : Time::time()) - play_started_;
}

void GameManager::update() {
    // Runs before the pad setting below, which then follows any change of playing_ in the same
    // frame.
    if (VirtualInput::back_pressed()) handle_back();
    // In play the pad's B is an action (kick); on the dialogs it is the back key again.
    VirtualInput::set_pad_cancel_is_back(!playing_);
    if (playing_ && !player_forms_.empty()) regrow_player_forms();
    const std::uint64_t losses = App::focus_losses();
    if (losses == focus_losses_seen_) return;
    // The loss is marked as seen even when the level is not being played, so one that happens
    // behind a dialog does not pause the game after a resume.
    focus_losses_seen_ = losses;
    if (playing_) OnTapPause();
}

void GameManager::handle_back() {
    if (playing_) {
        OnTapPause();
        return;
    }
    // With none of the three panels open, as behind the start gate, the key falls through and does
    // nothing.
    const GameDialogs& dialogs = *GameDialogs::instance;
    // A page opened from the pause dialog (settings, controls) hides the dialog and takes the
    // key itself: the level stays paused under it.
    if (dialogs.pausedPanel->active_self()) {
        OnTapResume();
    } else if (dialogs.successPanel->active_self() || dialogs.failedPanel->active_self()) {
        OnTapMain();
    }
}

Routine GameManager::settle() {
    map->set_active(false);
    if (AudioSource* music = GameDialogs::music(scene())) music->stop();
    // Leaving through the next-level or menu button keeps the scale at the dialog's 0, so it must
    // be raised here for the scene to run at all.
    Time::set_time_scale(1.0f);
    co_await wait_seconds(k_settle_seconds);
    Time::set_time_scale(0.0f);
    PlayButton->set_active(true);
}

void GameManager::StartGame() {
    Time::set_time_scale(1.0f);
    GameDialogs::instance->ShowUI();
    map->set_active(true);
    AdScript::adScript->ShowBanner("TopRight");
    GamePlayed = true;
    playing_ = true;
    // A second call keeps the first start time and does not add the player's forms to the list
    // twice.
    if (play_started_ >= 0.0) return;
    play_started_ = Time::time();
    if (Difficulty::in_play() == Difficulty::Level::Easy) {
        // Walks all the objects because more than one form can carry the tag; a lookup by tag
        // would give a single object. On other difficulties the list stays empty, which also
        // switches off the regrowth in update.
        for (const auto& g : scene().objects()) {
            if (!g || !g->compare_tag("Player")) continue;
            if (g->get_component<PlayerHealth>()) player_forms_.emplace_back(&*g);
        }
    }
}

void GameManager::OnTapPause() {
    playing_ = false;
    Controls->set_active(false);
    Time::set_time_scale(0.0f);
    GameDialogs::instance->Dia_Paused();
    AdScript::adScript->ShowBanner("BottomRight");
    AdScript::adScript->ShowAdLevelFailORExitORLoading();
}

void GameManager::OnTapResume() {
    playing_ = true;
    // Must be raised here, as Dia_Resume leaves the time scale alone.
    Time::set_time_scale(1.0f);
    GameDialogs::instance->Dia_Resume();
    AdScript::adScript->ShowBanner("TopRight");
}

void GameManager::Success() {
    // Only the first call stamps the time, so repeated calls cannot lengthen the run's result.
    if (goal_met_ < 0.0) goal_met_ = Time::time();
    invoke("OnSuccess", k_success_delay);
}

void GameManager::OnSuccess() {
    playing_ = false;
    GameDialogs::instance->Dia_Success();
    Progress::store_scene_progress(scene().build_index());
    AdScript::adScript->ShowBanner("BottomRight");
    AdScript::adScript->ShowAdLevelFailORExitORLoading();
}

// If a success is pending as well, the outcome that comes due first opens its dialog and the guard
// in GameDialogs turns the other away.
void GameManager::OnFailAfter(float delay) {
    invoke("OnFail", delay);
}

void GameManager::OnFail() {
    playing_ = false;
    Controls->set_active(false);
    GameDialogs::instance->Dia_Failed();
    AdScript::adScript->ShowBanner("BottomRight");
    AdScript::adScript->ShowAdLevelFailORExitORLoading();
}

void GameManager::OnSuccessAfter() {
    Controls->set_active(false);
    const int level = GlobalScripts::CurrLevelIndex;
    const int rate_seen = Prefs::get_int(Progress::k_rate_seen, 0);
    const int rated = Prefs::get_int(Progress::k_rated, 0);
    // Level index 2 goes to the rating hook if rate_seen is below 2 and rated is not 1. Index 5
    // follows the same rule in the branch below, and all other cases go to OnSuccess. So index 2
    // with rate_seen 2 gets OnSuccess, and index 5 with rate_seen 1 and rated 0 gets
    // OnSuccessRate.
    if (level == 2 && rate_seen < 2) {
        if (rated == 1) {
            invoke("OnSuccess", 5.0f);
        } else {
            Log::info("rateShow");
            invoke("OnSuccessRate", 5.0f);
        }
    } else if (level != 5 || rate_seen > 1 || rated == 1) {
        invoke("OnSuccess", 5.0f);
    } else {
        invoke("OnSuccessRate", 5.0f);
    }
}

void GameManager::OnSuccessRate() {
    GameDialogs::instance->Dia_Rate();
}

// The names must match those given to invoke; a new delayed outcome has to be added here too.
void GameManager::cancel_pending_outcome() {
    cancel_invoke("OnSuccess");
    cancel_invoke("OnFail");
    cancel_invoke("OnSuccessRate");
}

void GameManager::OnTapRestart() {
    // Keeps a focus loss or the back key from opening the pause dialog while the background load
    // is still running.
    playing_ = false;
    cancel_pending_outcome();
    Time::set_time_scale(1.0f);
    GameDialogs::instance->Btn_Restart();
    SceneManager::load_scene_async(scene().name());
    AdScript::adScript->ShowBanner("TopRight");
}

void GameManager::OnTapMain() {
    playing_ = false;
    cancel_pending_outcome();
    GameDialogs::instance->Btn_Main();
    SceneManager::load_scene(0);
    AdScript::adScript->RemoveBanner();
}

void GameManager::OnTapNext() {
    playing_ = false;
    cancel_pending_outcome();
    GameDialogs::instance->Btn_Next();
    // Only the wrap happens here: 6 becomes 0, while 3 stays 3. The same scene is loaded again,
    // and the index tells the levels apart.
    if (GlobalScripts::CurrLevelIndex >= 6) GlobalScripts::CurrLevelIndex = 0;
    SceneManager::load_scene(scene().name());
    AdScript::adScript->ShowBanner("TopRight");
}

void GameManager::on_application_quit() {
    // Dia_Success, Dia_TimesUp and Btn_Restart set this back to 0.
    Prefs::set_int(Progress::k_stored_to_load, 1);
}

void GameManager::on_destroy() {
    // The setting is global to the input layer and would otherwise outlast the level.
    VirtualInput::set_pad_cancel_is_back(true);
}

void GameManager::reset_statics() {
    instance.reset();
}
