// Registers the kits' component types (follow rigs, minimap, weapons) for scene files.
#pragma once

void register_kits_camera_types();
/// The weapon kit: launchers and projectiles.
void register_kits_weapon_types();
