// Registers every game component type, so that scene files can name them, and the few game
// settings the command line may give before the first scene.
#pragma once

void register_game_types();
/// The level the next gameplay scene plays (`--level N`).
void set_start_level_index(int index);
