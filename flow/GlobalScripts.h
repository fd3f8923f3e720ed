// The little state that outlives a scene: the level index carried from the level selection into
// the gameplay scene and on from one level to the next.
#pragma once

#include "platform/core/EnumNames.h"

#include <cstdint>

enum class GameState : std::int32_t { GameReady = 0, GamePlaying = 1 };
MH_ENUM_NAMES(GameState, {"GameReady", GameState::GameReady}, {"GamePlaying", GameState::GamePlaying});

class GlobalScripts {
  public:
    GlobalScripts() = delete;

    static inline std::int32_t mainmenu_checkbt = 0;
    static inline GameState gameState = GameState::GameReady;
    static inline float damage_player = 0.0f;
    static inline bool HeadShot = false;
    static inline std::int32_t DimndCount = 0;
    /// The level index being played or about to be played: 0-6 are the level buttons' levels.
    static inline std::int32_t CurrLevelIndex = 1;
    static inline bool currIndex = false;

    /// Back to the values of a fresh process (tests).
    static void reset();
};
