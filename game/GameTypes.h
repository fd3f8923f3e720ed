// Registers every game component type, so that scene files can name them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

void register_game_types();

/// Names the game's statics in the StaticRegistry (part of register_game_types).
void register_game_statics();

/// Sets the level index the next gameplay scene plays (the app's --level option).
void set_start_level_index(int index);
/// Stores "easy", "normal" or "hard" as the player's difficulty (anything else is ignored).
void choose_difficulty(std::string_view name);

/// The level indices the game knows (those with a mission): 0 to this value.
int last_known_level_index();

/// The preference-store keys of the game's stored progress (for input recordings).
const std::vector<std::string>& stored_progress_keys();
