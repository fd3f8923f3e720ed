/*
 * Connects the game to the platform's two registries: component types go into TypeRegistry, so
 * scenes can name them, and statics that outlive a scene go into StaticRegistry, so they can be
 * reached by name and reset. register_game_types is the entry point and calls the hero, combat and
 * fighter registrations, then the statics. The remaining functions let a caller set the start
 * level and difficulty or ask for the known levels and stored keys without including the flow
 * classes.
 */
#include "game/GameTypes.h"

#include "ads/AdScript.h"
#include "damage/DamageFlash.h"
#include "flow/ControlsPage.h"
#include "flow/Difficulty.h"
#include "flow/GameDialogs.h"
#include "flow/GameManager.h"
#include "flow/GamePlay.h"
#include "flow/Game_Manager.h"
#include "flow/GlobalScripts.h"
#include "flow/GoalTestAid.h"
#include "flow/KillCounter.h"
#include "flow/LevelResultsView.h"
#include "flow/LevelStartView.h"
#include "flow/Progress.h"
#include "flow/StartGate.h"
#include "game/CombatTypes.h"
#include "game/FighterTypes.h"
#include "game/HeroTypes.h"
#include "hero/ControlHints.h"
#include "menus/DifficultyChoice.h"
#include "menus/LevelStars.h"
#include "menus/MainMenu.h"
#include "menus/MissionOneSelection.h"
#include "menus/SettingsMenu.h"
#include "menus/privacypolicy.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/TypeRegistry.h"
#include "platform/kits/Launcher.h"
#include "wanted/WantedStarsManager.h"

// Must run before a scene with these types is loaded and while the statics still hold their
// initial values, since its last call takes those as the values to reset to.
void register_game_types() {
    // Game flow.
    TypeRegistry::add<GameManager>();
    TypeRegistry::add<GameDialogs>();
    TypeRegistry::add<Game_Manager>();
    // Its place in this list does not decide when it starts: describe gives it execution order 10,
    // after Game_Manager has placed the hero.
    TypeRegistry::add<LevelStartView>();
    TypeRegistry::add<GamePlay>();
    TypeRegistry::add<ControlHints>();
    TypeRegistry::add<ControlsPage>();
    TypeRegistry::add<DamageFlash>();
    TypeRegistry::add<KillCounter>();
    TypeRegistry::add<LevelResultsView>();
    // An enemy's gun fires faster on a harder level.
    Launcher::set_interval_rule(&Difficulty::interval_factor);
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
    TypeRegistry::add<DifficultyChoice>();
    TypeRegistry::add<LevelStars>();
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
    // A start level set through set_start_level_index before this line would become the value a
    // reset returns to, instead of 1.
    StaticRegistry::add("GlobalScripts.CurrLevelIndex", &GlobalScripts::CurrLevelIndex);
    StaticRegistry::add("GlobalScripts.currIndex", &GlobalScripts::currIndex);
    // GamePlay::start clears only the count; the goal stays until it is set again, so a reset has
    // to cover both.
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
    // The difficulty shows in the state it changes (hit points, shot times); left out itself, so
    // a NORMAL run hashes as it did before difficulties existed.
    StaticRegistry::add_view(
        "Difficulty.in_play", [] { return nlohmann::json(static_cast<int>(Difficulty::in_play())); },
        [](const nlohmann::json&) { return false; }, [] { Difficulty::reset(); });
    StaticRegistry::leave_out_of_checksum("Difficulty.in_play");
}

void choose_difficulty(std::string_view name) {
    if (const auto level = Difficulty::parse(name)) Difficulty::choose(*level);
}

void set_start_level_index(int index) {
    // Any index is accepted: one without a mission leaves the statement label as it is, and one
    // above 6 leaves the scene's own placement.
    GlobalScripts::CurrLevelIndex = index;
}

int last_known_level_index() {
    // Starting at -1, the loop moves on while the next index has a statement: 9 has one and 10 has
    // none, so the result is 9. It stops at the first gap, so missions must be numbered without
    // holes.
    int last = -1;
    while (!GamePlay::mission_statement(last + 1).empty()) ++last;
    return last;
}

const std::vector<std::string>& stored_progress_keys() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> keys = {
        Progress::k_open_levels, Progress::k_level_open, Progress::k_stored_to_load,   Progress::k_cash,
        Progress::k_rate_seen,   Progress::k_rated,      Progress::k_privacy_accepted, Progress::k_coins,
        Difficulty::k_key};
    return keys;
}
