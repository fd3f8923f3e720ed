#include "flow/GamePlay.h"

#include "flow/GameManager.h"
#include "flow/GlobalScripts.h"

std::string GamePlay::mission_statement(int level_index) {
    if (level_index == 0) return "Be the Monster Hero and Destroy All Helicopters";
    if (level_index >= 1 && level_index <= 7)
        return "Be the Monster Hero and Destroy all Tanks & Helicopters";
    if (level_index == 8 || level_index == 9) return "Find and Kill all the Enemies";
    return {};
}

void GamePlay::start() {
    EnemyCount = 0;
    const std::string statement = mission_statement(GlobalScripts::CurrLevelIndex);
    Label* label = MissionStatement.get();
    if (!statement.empty()) label->set_text(statement);
}

void GamePlay::update() {
    // The success is scheduled once per level run: each Success call would schedule its own,
    // and they would pile up while the goal holds. A count that passes the goal in one frame
    // (two kills at once) still meets it. A goal that was never set (0) wins nothing.
    if (success_scheduled_ || TotalEnemies <= 0 || EnemyCount < TotalEnemies) return;
    success_scheduled_ = true;
    GameManager::instance->Success();
}

void GamePlay::reset_statics() {
    EnemyCount = 0;
    TotalEnemies = 0;
}
