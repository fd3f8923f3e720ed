#include "game/GameTypes.h"

#include "ads/AdScript.h"
#include "damage/DamageFlash.h"
#include "flow/ControlsPage.h"
#include "flow/GameDialogs.h"
#include "flow/GameManager.h"
#include "flow/GamePlay.h"
#include "flow/Game_Manager.h"
#include "flow/GlobalScripts.h"
#include "flow/GoalTestAid.h"
#include "flow/KillCounter.h"
#include "flow/LevelStartView.h"
#include "flow/Progress.h"
#include "flow/StartGate.h"
#include "game/CombatTypes.h"
#include "game/FighterTypes.h"
#include "game/HeroTypes.h"
#include "hero/ControlHints.h"
#include "menus/MainMenu.h"
#include "menus/MissionOneSelection.h"
#include "menus/SettingsMenu.h"
#include "menus/privacypolicy.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/TypeRegistry.h"
#include "wanted/WantedStarsManager.h"

void register_game_types() {
    // Game flow.
    TypeRegistry::add<GameManager>();
    TypeRegistry::add<GameDialogs>();
    TypeRegistry::add<Game_Manager>();
    TypeRegistry::add<LevelStartView>();
    TypeRegistry::add<GamePlay>();
    TypeRegistry::add<ControlHints>();
    TypeRegistry::add<ControlsPage>();
    TypeRegistry::add<DamageFlash>();
    TypeRegistry::add<KillCounter>();
    // Hero.
    register_hero_types();
    TypeRegistry::add<StartGate>();
    TypeRegistry::add<GoalTestAid>();
    // Combat: damage, enemies, the wanted meter and the weapon mounts.
    register_combat_types();
    // Knockdowns and street fighters.
    register_fighter_types();
    // Menus.
    TypeRegistry::add<MainMenu>();
    TypeRegistry::add<privacypolicy>();
    TypeRegistry::add<SettingsMenu>();
    TypeRegistry::add<MissionOneSelection>();
    // Advertising.
    TypeRegistry::add<AdScript>();
    register_game_statics();
}

// Every static of the game that outlives a scene, once, by the name scripts and checks use.
// Their values now are the values of a fresh process: StaticRegistry::reset_all() restores them.
void register_game_statics() {
    StaticRegistry::add("GlobalScripts.mainmenu_checkbt", &GlobalScripts::mainmenu_checkbt);
    StaticRegistry::add("GlobalScripts.gameState", &GlobalScripts::gameState);
    StaticRegistry::add("GlobalScripts.damage_player", &GlobalScripts::damage_player);
    StaticRegistry::add("GlobalScripts.HeadShot", &GlobalScripts::HeadShot);
    StaticRegistry::add("GlobalScripts.DimndCount", &GlobalScripts::DimndCount);
    StaticRegistry::add("GlobalScripts.CurrLevelIndex", &GlobalScripts::CurrLevelIndex);
    StaticRegistry::add("GlobalScripts.currIndex", &GlobalScripts::currIndex);
    StaticRegistry::add("GamePlay.EnemyCount", &GamePlay::EnemyCount);
    StaticRegistry::add("GamePlay.TotalEnemies", &GamePlay::TotalEnemies);
    StaticRegistry::add("GameManager.instance", &GameManager::instance);
    StaticRegistry::add("GameDialogs.instance", &GameDialogs::instance);
    StaticRegistry::add("GameDialogs.isGameOver", &GameDialogs::isGameOver);
    StaticRegistry::add("GameDialogs.rateusflag", &GameDialogs::rateusflag);
    StaticRegistry::add("GameDialogs.ads", &GameDialogs::ads);
    StaticRegistry::add("MainMenu.ads", &MainMenu::ads);
    StaticRegistry::add("MainMenu.mainmenufirst", &MainMenu::mainmenufirst);
    StaticRegistry::add("MainMenu.adsalternative", &MainMenu::adsalternative);
    StaticRegistry::add("AdScript.adScript", &AdScript::adScript);
    StaticRegistry::add("AdScript.isAd", &AdScript::isAd);
    StaticRegistry::add("WantedStarsManager.instance", &WantedStarsManager::instance);
}

void set_start_level_index(int index) {
    GlobalScripts::CurrLevelIndex = index;
}

int last_known_level_index() {
    int last = -1;
    while (!GamePlay::mission_statement(last + 1).empty()) ++last;
    return last;
}

const std::vector<std::string>& stored_progress_keys() {
    static const std::vector<std::string> keys = {
        Progress::k_open_levels, Progress::k_level_open, Progress::k_stored_to_load,   Progress::k_cash,
        Progress::k_rate_seen,   Progress::k_rated,      Progress::k_privacy_accepted, Progress::k_coins};
    return keys;
}
