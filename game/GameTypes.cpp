#include "game/GameTypes.h"

#include "platform/core/TypeRegistry.h"

void register_game_types() {
    // Each game folder's components join here as they are written.
}
