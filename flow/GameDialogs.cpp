/*
 * Opens and closes the level's panels and gathers the figures of a finished run. The level
 * controller calls in here at each change of state, and the success and failure dialogs share
 * diaCalled, so whichever opens first shuts out the other. Success passes the measured run to the
 * stored progress before it fills the card; failure only shows it. Opening a dialog sets the
 * global time scale to 0, and it stays there until a resume, a restart or the next scene's
 * settling raises it.
 */
#include "flow/GameDialogs.h"

#include "ads/AdScript.h"
#include "flow/DestructionMeter.h"
#include "flow/Difficulty.h"
#include "flow/GameManager.h"
#include "flow/GamePlay.h"
#include "flow/GlobalScripts.h"
#include "flow/LevelResultsView.h"
#include "flow/PlayerHealth.h"
#include "flow/Progress.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
void show_if_present(const Ref<GameObject>& object, bool active) {
    // Levels may leave out the optional control sets, so an unset reference is skipped.
    if (object) object->set_active(active);
}
} // namespace

void GameDialogs::describe(Describe<GameDialogs>& d) {
    MH_FIELDS(d, successPanel, failedPanel, pausedPanel, GameControls, PauseBtn, mobileControls, minimap,
              lvlComplete, lvlFail, buttonSound, diaCalled, levelStart);
    MH_METHODS(d, ClearUI, ShowUI, Dia_Success, Dia_Failed, Dia_Paused, Dia_Resume, Dia_TimesUp, Dia_Rate,
               PlayGame, ShowAdd, Btn_Main, Btn_Restart, Btn_Next, Btn_Resume);
}

AudioSource* GameDialogs::music(const Scene& scene) {
    GameObject* camera = scene.find_with_tag("MainCamera");
    return camera ? camera->get_component<AudioSource>() : nullptr;
}

void GameDialogs::play(const Asset<AudioClip>& clip) {
    AudioSource* source = get_component<AudioSource>();
    if (source && clip) source->play_one_shot(clip);
}

// Published in awake so that other objects can reach the dialogs through the static reference by
// the time play starts.
void GameDialogs::awake() {
    instance = self();
}

void GameDialogs::start() {
    // The static flags outlive a scene reload, so each new run has to clear them itself.
    rateusflag = false;
    isGameOver = false;
    diaCalled = false;
    levelStart = false;
    // A banner asked for by the scene that was left (restart, next level) goes now; the next one
    // comes when play starts.
    AdScript::adScript->RemoveBanner();
}

void GameDialogs::ClearUI() {
    show_if_present(mobileControls, false);
    PauseBtn->set_active(false);
    minimap->set_active(false);
    show_if_present(GameControls, false);
}

void GameDialogs::ShowUI() {
    show_if_present(mobileControls, true);
    PauseBtn->set_active(true);
    minimap->set_active(true);
    show_if_present(GameControls, true);
}

void GameDialogs::Dia_Success() {
    // Comes before the guard, so a repeated call clears it too. GameManager writes 1 here when the
    // application quits.
    Prefs::set_int(Progress::k_stored_to_load, 0);
    // GameManager::Success schedules one call for each time it is called; the later ones end here,
    // before a second result could be stored.
    if (diaCalled) return;
    diaCalled = true;
    isGameOver = true;
    ClearUI();
    play(lvlComplete);
    successPanel->set_active(true);
    // Unlock, scene progress and the best result go to the store in one write.
    const LevelResult run = measure(true);
    const LevelResult kept = Progress::win_level(scene().build_index(), run, Difficulty::in_play());
    // The card shows this run's figures under the level number that win_level returned; the stored
    // record goes to the view separately as kept.
    LevelResult shown = run;
    shown.level = kept.level;
    if (auto* view = successPanel->get_component_in_children<LevelResultsView>(true))
        view->show_win(shown, kept);
    Log::info("level result: level " + std::to_string(shown.level) + " " +
              std::string(Difficulty::name(Difficulty::in_play())) + ", " + std::to_string(shown.stars) +
              " stars, kills " + std::to_string(shown.kills) + " / " + std::to_string(shown.goal) +
              ", time " + LevelResultsView::clock(shown.tenths) + ", destruction " +
              std::to_string(shown.points) + ", health left " + std::to_string(shown.health_percent) + "%");
    PauseBtn->set_active(false);
    minimap->set_active(false);
    Log::info(std::to_string(Prefs::get_int(Progress::k_cash)));
    if (rateusflag) rateusflag = false;
    // Frozen last, once the panel is filled. Game-time calls still pending do not come due while
    // the scale is 0.
    Time::set_time_scale(0.0f);
}

void GameDialogs::Dia_Failed() {
    // Ahead of the guard, so the music stops even when a dialog has already opened.
    if (AudioSource* m = music(scene())) m->stop();
    if (diaCalled) return;
    diaCalled = true;
    isGameOver = true;
    play(lvlFail);
    show_if_present(GameControls, false);
    ClearUI();
    failedPanel->set_active(true);
    if (auto* view = failedPanel->get_component_in_children<LevelResultsView>(true))
        view->show_loss(measure(false));
    PauseBtn->set_active(false);
    minimap->set_active(false);
    Time::set_time_scale(0.0f);
}

// Only reads state and stores nothing, so it serves both wins and losses. A figure whose source is
// absent from the level keeps the default of LevelResult, apart from health, which becomes 0.
LevelResult GameDialogs::measure(bool won) const {
    LevelResult r;
    r.level = GlobalScripts::CurrLevelIndex;
    r.kills = GamePlay::EnemyCount;
    r.goal = GamePlay::TotalEnemies;
    // Seconds become rounded tenths: 83.46 s gives 834.6, stored as 835. After a win the clock has
    // stood still since the goal was met, so the delay before the dialog is not counted.
    if (GameManager* manager = GameManager::instance.try_get())
        r.tenths = static_cast<int>(std::lround(manager->play_seconds() * 10.0));
    // The wanted meter, wherever the level carries it.
    for (const auto& g : scene().objects()) {
        // The search goes through the interface, so the flow needs no knowledge of the class
        // behind it; the first meter found ends it.
        if (const DestructionMeter* meter = g ? g->get_component<DestructionMeter>() : nullptr) {
            r.points = meter->destruct_points();
            break;
        }
    }
    // The form in play: the hero, or the dragon it changed into.
    int left = 0, most = 0;
    if (GameObject* player = scene().find_with_tag("Player")) {
        if (const PlayerHealth* health = player->get_component<PlayerHealth>()) {
            left = health->health_left();
            most = health->health_full();
        }
    }
    // The long long product cannot overflow for int health, and the division drops the fraction:
    // 45 of 60 gives 75, 1 of 300 gives 0. The clamp holds health above full at 100, and a full
    // value of 0 gives 0 instead of a division by zero.
    r.health_percent = most > 0 ? std::clamp(static_cast<int>(100LL * left / most), 0, 100) : 0;
    // Stars are judged on the raw health values, not on the truncated percentage.
    r.stars = LevelResult::stars_for(won, left, most, r.tenths, LevelResult::par_tenths(r.level));
    return r;
}

// Leaves diaCalled alone, so a run can be paused any number of times and still end in success or
// failure.
void GameDialogs::Dia_Paused() {
    play(buttonSound);
    Time::set_time_scale(0.0f);
    show_if_present(GameControls, false);
    pausedPanel->set_active(true);
    ClearUI();
}

// Does not touch the time scale: GameManager::OnTapResume sets it to 1 before calling this.
void GameDialogs::Dia_Resume() {
    play(buttonSound);
    PauseBtn->set_active(true);
    minimap->set_active(true);
    ShowUI();
    show_if_present(GameControls, true);
    pausedPanel->set_active(false);
}

void GameDialogs::Dia_TimesUp() {
    Prefs::set_int(Progress::k_stored_to_load, 0);
    // Stops the routines running on this object, so none carries on behind the failure panel.
    stop_all_routines();
    Time::set_time_scale(0.0f);
    show_if_present(GameControls, false);
    PauseBtn->set_active(false);
    minimap->set_active(false);
    ClearUI();
    failedPanel->set_active(true);
}

// Only the click sound; GameManager::OnTapMain loads the menu scene.
void GameDialogs::Btn_Main() {
    play(buttonSound);
}

void GameDialogs::Btn_Restart() {
    Prefs::set_int(Progress::k_stored_to_load, 0);
    play(buttonSound);
    // The restart loads in the background, so the scene being left runs at normal speed until it
    // is replaced.
    Time::set_time_scale(1.0f);
}

void GameDialogs::Btn_Next() {
    play(buttonSound);
}

// Unlike Dia_Resume, this one restores the time scale itself and starts the music, and it leaves
// the pause panel as it is.
void GameDialogs::Btn_Resume() {
    play(buttonSound);
    PauseBtn->set_active(true);
    minimap->set_active(true);
    Time::set_time_scale(1.0f);
    ShowUI();
    if (AudioSource* m = music(scene())) m->play();
}

// Drops the state that would otherwise carry over, since statics belong to the process and not to
// a scene.
void GameDialogs::reset_statics() {
    instance.reset();
    isGameOver = false;
    rateusflag = false;
    ads = false;
}
