#include "enemies/ShotReserve.h"

#include "damage/DamageManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/Launcher.h"
#include "platform/kits/Projectile.h"

#include <cmath>
#include <vector>

namespace {
/// Copies of one thing out at once when one leaves every `interval` seconds and each lasts `life`.
int out_at_once(float life, float interval) {
    if (interval <= 0.0f) interval = 1.0f / 60.0f; // no limit but the frame
    return static_cast<int>(std::ceil(life / interval)) + 1;
}

/// Takes `count` copies of `original` (waiting ones first) and gives them all back.
void hold(KitPool& pool, const GameObject& original, int count, std::vector<GameObject*>& taken) {
    const Vec3 at = original.transform().position();
    taken.clear();
    for (int i = 0; i < count; ++i) taken.push_back(&pool.acquire(original, at, math::identity()));
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) pool.release(**it);
}
} // namespace

void reserve_shots(KitPool& pool, const GameObject& shooter, int shooters) {
    if (shooters <= 0) return;
    // New effects draw their seeds from the game's random numbers: copies made ahead leave them
    // as they were, so that the level plays from its start as it would without them.
    const Random::State numbers = Random::state();
    std::vector<GameObject*> taken;
    for (const Launcher* gun : shooter.get_components_in_children<Launcher>(true)) {
        const GameObject* shot = gun->Projectile.root.try_get();
        if (!shot) continue;
        const Projectile* flight = shot->get_component<Projectile>();
        const float shot_life = flight ? flight->LifeTime : KitPool::effect_lifetime(*shot);
        hold(pool, *shot, shooters * out_at_once(shot_life, gun->FireRate), taken);
        if (const GameObject* flash = gun->MuzzleFlash.root.try_get())
            hold(pool, *flash, shooters * out_at_once(KitPool::effect_lifetime(*flash), gun->FireRate),
                 taken);
        if (const GameObject* impact = flight ? flight->Impact.root.try_get() : nullptr)
            hold(pool, *impact, shooters * out_at_once(KitPool::effect_lifetime(*impact), gun->FireRate),
                 taken);
    }
    // Their death effects too: a pooled enemy's own start, which makes them, runs only in play.
    for (const DamageManager* health : shooter.get_components_in_children<DamageManager>(true))
        health->prepare_effect(pool);
    Random::set_state(numbers);
}
