/*
 * Calls Spawn repeatedly, first after one full interval, to place copies at random around the
 * object.
 */
#include "platform/engine/TemplateSpawner.h"

#include "platform/app/Log.h"
#include "platform/core/Random.h"

#include <algorithm>

void TemplateSpawner::start() {
    invoke_repeating("Spawn", interval, interval);
}

void TemplateSpawner::Spawn() {
    // Dead references must go before the count, or expired copies would fill max_alive and stop
    // the spawning.
    std::erase_if(alive_, [](const Ref<GameObject>& r) { return !r; });
    if (max_alive > 0 && static_cast<int>(alive_.size()) >= max_alive) return;
    const Vec2 offset = Random::inside_unit_circle() * spread;
    const Vec3 at = transform().position() + Vec3(offset.x, 0.0f, offset.y);
    GameObject& copy = instantiate(prefab.get(), at, math::euler(0.0f, Random::range(0.0f, 360.0f), 0.0f));
    alive_.emplace_back(copy);
    ++spawned_;
    if (lifetime > 0.0f) destroy(copy, lifetime);
}
