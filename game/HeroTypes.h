// Registers the hero's component types (input, motor, buttons, effects) for scene files.
#pragma once

void register_hero_types();
