/*
 * Answers the menu's buttons and back key by switching objects on and off, storing consent and
 * loading the next scene. Play() and Continue() both pass through ask_difficulty(), which can hold
 * the start back until a difficulty is stored. Opening the exit dialog hides the play, feedback
 * and exit buttons, and ButtonNo() brings them back. Whether the back key is armed is static, so
 * it survives a reload of the menu.
 */
#include "menus/MainMenu.h"

#include "ads/AdScript.h"
#include "flow/Difficulty.h"
#include "platform/app/App.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/input/VirtualInput.h"
#include "platform/prefs/Prefs.h"

void MainMenu::reset_statics() {
    ads = false;
    mainmenufirst = true;
    adsalternative = true;
}

void MainMenu::click() {
    Ref<AudioSource>(get_component<AudioSource>())->play_one_shot(buttonSound);
}

void MainMenu::start() {
    // PrivciyAccept() stores this 1, so a player who has accepted does not get the panel again.
    if (Prefs::get_int("Add") == 1) {
        Privicy_penal->set_active(false);
        AdScript::adScript->ShowBanner("TopRight");
    }
    AdScript::adScript->RemoveBanner();
    Exitadd = false;
}

void MainMenu::update() {
    if (!VirtualInput::back_pressed()) return;
    // The back key answers an open exit question "No", as a player expects of a dialog.
    if (dialogexit->active_self()) {
        ButtonNo();
        return;
    }
    click();
    if (ads) {
        dialogexit->set_active(true);
        play->set_active(false);
        feedback->set_active(false);
        exitbt->set_active(false);
    }
    // The first press ends here without a dialog; from the second on, ads is already true and the
    // dialog opens.
    ads = true;
}

void MainMenu::load_next_scene() {
    // Relies on the scene order: from scene 0 this loads scene 1, the level selection.
    SceneManager::load_scene(SceneManager::active_scene_index() + 1);
}

bool MainMenu::ask_difficulty() {
    // Without a panel there is nothing to ask with, so the game starts at once.
    if (!difficultyPanel || Difficulty::was_chosen()) return false;
    difficultyPanel->set_active(true);
    return true;
}

void MainMenu::Play() {
    click();
    if (ask_difficulty()) return;
    mainmenufirst = false;
    load_next_scene();
}

void MainMenu::Continue() {
    click();
    if (ask_difficulty()) return;
    mainmenufirst = false;
    load_next_scene();
}

void MainMenu::MoreGames() {
    App::open_url(Settings::get_string("/urls/store_developer"));
}

void MainMenu::FeedBack() {
    click();
    App::open_url(Settings::get_string("/urls/store_game"));
}

void MainMenu::Privciy() {
    App::open_url(Settings::get_string("/urls/privacy_policy"));
}

void MainMenu::PrivciyAccept() {
    Privicy_penal->set_active(false);
    Prefs::set_int("Add", 1);
    AdScript::adScript->ShowBanner("TopRight");
}

void MainMenu::Exit() {
    click();
    dialogexit->set_active(true);
    play->set_active(false);
    feedback->set_active(false);
    exitbt->set_active(false);
    AdScript::adScript->ShowBanner("BottomRight");
    AdScript::adScript->ShowAdLevelFailORExitORLoading();
}

void MainMenu::ButtonYes() {
    click();
    App::request_quit();
}

void MainMenu::ButtonNo() {
    click();
    dialogexit->set_active(false);
    play->set_active(true);
    feedback->set_active(true);
    exitbt->set_active(true);
    AdScript::adScript->ShowBanner("TopRight");
}
