/*
 * Overrides the mission's goal and raises the count that GamePlay::update() compares.
 */
#include "flow/GoalTestAid.h"

#include "flow/GamePlay.h"

void GoalTestAid::start() {
    if (goal >= 0) GamePlay::TotalEnemies = goal;
}

void GoalTestAid::AddKill() {
    ++GamePlay::EnemyCount;
}
