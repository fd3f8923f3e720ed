/*
 * Compares the mission's two static counters with the pair last shown.
 */
#include "flow/KillCounter.h"

#include "flow/GamePlay.h"

#include <cstdio>

void KillCounter::start() {
    shown_count_ = -1;
    shown_goal_ = -1;
    show(GamePlay::EnemyCount, GamePlay::TotalEnemies);
}

void KillCounter::update() {
    if (GamePlay::EnemyCount != shown_count_ || GamePlay::TotalEnemies != shown_goal_)
        show(GamePlay::EnemyCount, GamePlay::TotalEnemies);
}

void KillCounter::show(int count, int goal) {
    shown_count_ = count;
    shown_goal_ = goal;
    Label* label = text.try_get();
    if (!label) return;
    if (goal <= 0) {
        label->text.clear();
        return;
    }
    // Holds the longest line: 13 fixed characters, up to 11 for the count, 10 for a positive goal
    // and the terminator make 35.
    char line[48];
    std::snprintf(line, sizeof line, "DESTROYED %d / %d", count, goal);
    label->text.assign(line); // keeps the label's buffer: no heap use once it is long enough
}
