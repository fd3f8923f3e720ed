// Registers every game component type, so that scene files can name them.
#pragma once

void register_game_types();
