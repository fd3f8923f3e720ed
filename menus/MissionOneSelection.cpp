#include "menus/MissionOneSelection.h"

#include "ads/AdScript.h"
#include "flow/GlobalScripts.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/MissingReference.h"
#include "platform/core/SceneManager.h"
#include "platform/input/VirtualInput.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"

#include <string>

void MissionOneSelection::click() {
    Ref<AudioSource>(get_component<AudioSource>())->play_one_shot(buttonSound);
}

// The limited value is also written back: a stored 0 becomes 1, a stored 9 becomes 7. It is read
// only here, so later progress shows after the next start.
void MissionOneSelection::start() {
    Log::info("Open Tanks1 Level: " + std::to_string(Prefs::get_int("Tank1")));
    if (Prefs::get_int("Tank1") <= 0) Prefs::set_int("Tank1", 1);
    if (Prefs::get_int("Tank1") >= 7) Prefs::set_int("Tank1", 7);
    levelOpen = Prefs::get_int("Tank1");
}

void MissionOneSelection::update() {
    // A list shorter than the open count ends the opening loop at the first missing entry.
    for (std::int32_t i = 0; i < levelOpen; ++i) {
        if (static_cast<std::size_t>(i) >= levelsContent.size())
            throw MissingReference("levelsContent has no entry " + std::to_string(i));
        GameObject& entry = *levelsContent[static_cast<std::size_t>(i)];
        Ref<Button>(entry.get_component<Button>())->interactable = true;
        if (entry.transform().child_count() == 0)
            throw MissingReference("level button '" + entry.name() + "' has no lock mark");
        entry.transform().child(0).game_object().set_active(false);
    }
    // The back key does what the BACK button does, on every platform: the main menu (scene 1,
    // this screen itself, would only reload the screen the player is on).
    if (VirtualInput::back_released()) OnBtnBack();
}

void MissionOneSelection::OnLoading() {
    loading->set_active(true);
    SceneManager::load_scene_async("Gameplay 1");
}

// Buttons count from 1 and the index from 0, so button 3 stores 2.
void MissionOneSelection::level_button(int k) {
    click();
    OnLoading();
    GlobalScripts::CurrLevelIndex = k - 1;
    AdScript::adScript->ShowBanner("BottomRight");
    AdScript::adScript->ShowAdLevelFailORExitORLoading();
}

void MissionOneSelection::OnBtnLevel8() {
    click();
    OnLoading();
    GlobalScripts::CurrLevelIndex = 5;
}

void MissionOneSelection::OnBtnBack() {
    click();
    SceneManager::load_scene(SceneManager::active_scene_index() - 1);
    AdScript::adScript->RemoveBanner();
}
