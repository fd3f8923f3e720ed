#include "flow/GoalTestAid.h"

#include "flow/GamePlay.h"
#include "platform/app/Log.h"

#include <string>

void GoalTestAid::start() {
    if (goal >= 0) GamePlay::TotalEnemies = goal;
}

void GoalTestAid::AddKill() {
    ++GamePlay::EnemyCount;
}

void GoalTestAid::LogEnemyCount() {
    Log::info("GamePlay.EnemyCount " + std::to_string(GamePlay::EnemyCount));
}
