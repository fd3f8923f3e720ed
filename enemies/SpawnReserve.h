// Enemies made ahead: a spawner's copies cloned into the scene's pool when it starts, so that its
// spawns in play take waiting copies instead of cloning.
#pragma once

#include "platform/core/Math.h"

#include <cstddef>

class GameObject;
class KitPool;

/// Makes `count` copies of `enemy` and, in turn with them, of the `rider` it carries (a police
/// car's policeman; none when null) at `at`, reserves their shots (see reserve_shots) and gives
/// them back to the pool last first, so that spawns take them in the order they were made.
/// Returns the number of copies made.
std::size_t reserve_spawns(KitPool& pool, Vec3 at, const GameObject& enemy, const GameObject* rider,
                           int count);
