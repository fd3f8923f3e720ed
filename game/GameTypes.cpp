#include "game/GameTypes.h"

#include "ads/AdScript.h"
#include "flow/GameDialogs.h"
#include "flow/GameManager.h"
#include "flow/GamePlay.h"
#include "flow/Game_Manager.h"
#include "flow/GlobalScripts.h"
#include "game/HeroTypes.h"
#include "flow/GoalTestAid.h"
#include "flow/StartGate.h"
#include "menus/MainMenu.h"
#include "menus/MissionOneSelection.h"
#include "menus/privacypolicy.h"
#include "platform/core/TypeRegistry.h"

void register_game_types() {
    // Game flow.
    TypeRegistry::add<GameManager>();
    TypeRegistry::add<GameDialogs>();
    TypeRegistry::add<Game_Manager>();
    TypeRegistry::add<GamePlay>();
    // Hero.
    register_hero_types();
    TypeRegistry::add<StartGate>();
    TypeRegistry::add<GoalTestAid>();
    // Menus.
    TypeRegistry::add<MainMenu>();
    TypeRegistry::add<privacypolicy>();
    TypeRegistry::add<MissionOneSelection>();
    // Advertising.
    TypeRegistry::add<AdScript>();
}

void set_start_level_index(int index) {
    GlobalScripts::CurrLevelIndex = index;
}
