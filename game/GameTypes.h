// Registers every game component type, so that scene files can name them.
#pragma once

void register_game_types();

/// Names the game's statics in the StaticRegistry (part of register_game_types).
void register_game_statics();

/// Sets the level index the next gameplay scene plays (the app's --level option).
void set_start_level_index(int index);
