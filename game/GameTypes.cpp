#include "game/GameTypes.h"

#include "ads/AdScript.h"
#include "flow/GameDialogs.h"
#include "flow/GameManager.h"
#include "flow/GamePlay.h"
#include "flow/Game_Manager.h"
#include "flow/GlobalScripts.h"
#include "flow/GoalTestAid.h"
#include "flow/StartGate.h"
#include "platform/core/TypeRegistry.h"

void register_game_types() {
    // Game flow.
    TypeRegistry::add<GameManager>();
    TypeRegistry::add<GameDialogs>();
    TypeRegistry::add<Game_Manager>();
    TypeRegistry::add<GamePlay>();
    TypeRegistry::add<StartGate>();
    TypeRegistry::add<GoalTestAid>();
    // Advertising.
    TypeRegistry::add<AdScript>();
}

void set_start_level_index(int index) {
    GlobalScripts::CurrLevelIndex = index;
}
