#include "enemies/SpawnReserve.h"

#include "enemies/ShotReserve.h"
#include "platform/kits/KitPool.h"

#include <vector>

std::size_t reserve_spawns(KitPool& pool, Vec3 at, const GameObject& enemy, const GameObject* rider,
                           int count) {
    if (count <= 0) return 0;
    // Made switched on where the enemy appears and switched off again at once: nothing of them
    // plays before a spawn.
    std::vector<GameObject*> made;
    for (int i = 0; i < count; ++i) {
        made.push_back(&pool.acquire(enemy, at, math::identity()));
        if (rider) made.push_back(&pool.acquire(*rider, at, math::identity()));
    }
    reserve_shots(pool, enemy, count);
    if (rider) reserve_shots(pool, *rider, count);
    for (auto it = made.rbegin(); it != made.rend(); ++it) pool.release(**it);
    return made.size();
}
