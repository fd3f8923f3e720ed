// Shots made ahead: the copies of an enemy's projectiles, muzzle flashes and impacts that it keeps
// in flight at its fastest fire, cloned into the scene's pool when its spawner starts, so that the
// first volleys of every enemy of a level take waiting copies instead of growing the pool in play;
// and the death effects of its damage models, which a pooled enemy's own start would make in play.
#pragma once

class GameObject;
class KitPool;

/// Makes sure the pool holds, waiting, what `shooters` copies of `shooter` (a template) can have
/// out at once from every launcher in it (switched-off weapons included): one shot per FireRate
/// over the shot's life, and likewise for the flash and the impact over theirs; and the death
/// effects of every DamageManager in it. Copies the pool already made count.
void reserve_shots(KitPool& pool, const GameObject& shooter, int shooters);
