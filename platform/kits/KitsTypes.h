// Registers the kits' component types (follow rigs, minimap, weapons) for scene files.
#pragma once

void register_kits_camera_types();
/// The weapon kit: launchers and projectiles.
void register_kits_weapon_types();
/// The traffic kit (lane points, drivers, the simple car, the spawner) and the car-physics kit
/// (the raycast-vehicle car controller and its driving buttons).
void register_kits_vehicle_types();
/// The explosion-effects kit (the effect script of fire, smoke, debris and flash templates) and
/// the breakable-objects kit (props that shatter into pieces).
void register_kits_effect_types();
/// The ragdoll get-up script of characters built from jointed body parts.
void register_kits_ragdoll_types();
