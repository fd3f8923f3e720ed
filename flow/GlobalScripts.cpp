/*
 * Restores the shared statics to the same values as their initialisers.
 */
#include "flow/GlobalScripts.h"

void GlobalScripts::reset() {
    mainmenu_checkbt = 0;
    gameState = GameState::GameReady;
    damage_player = 0.0f;
    HeadShot = false;
    DimndCount = 0;
    CurrLevelIndex = 1;
    currIndex = false;
}
