#include "game/GameTypes.h"

#include "platform/core/TypeRegistry.h"

void register_game_types() {
    // Each game folder's components join here as they are written.
}

void set_start_level_index(int /*index*/) {
    // Set into the game's level index once the flow classes exist.
}
