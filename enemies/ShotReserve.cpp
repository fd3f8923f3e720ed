#include "enemies/ShotReserve.h"

#include "damage/DamageManager.h"
#include "platform/core/GameObject.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/Launcher.h"
#include "platform/kits/Projectile.h"

#include <cmath>

namespace {
/// Copies of one thing out at once when one leaves every `interval` seconds and each lasts `life`.
int out_at_once(float life, float interval) {
    if (interval <= 0.0f) interval = 1.0f / 60.0f; // no limit but the frame
    return static_cast<int>(std::ceil(life / interval)) + 1;
}
} // namespace

void reserve_shots(KitPool& pool, const GameObject& shooter, int shooters) {
    if (shooters <= 0) return;
    const auto ready = [&](const GameObject& original, float life, float interval) {
        pool.prepare(original, static_cast<std::size_t>(shooters * out_at_once(life, interval)));
    };
    for (const Launcher* gun : shooter.get_components_in_children<Launcher>(true)) {
        const GameObject* shot = gun->Projectile.root.try_get();
        if (!shot) continue;
        const Projectile* flight = shot->get_component<Projectile>();
        ready(*shot, flight ? flight->LifeTime : KitPool::effect_lifetime(*shot), gun->FireRate);
        if (const GameObject* flash = gun->MuzzleFlash.root.try_get())
            ready(*flash, KitPool::effect_lifetime(*flash), gun->FireRate);
        if (const GameObject* impact = flight ? flight->Impact.root.try_get() : nullptr)
            ready(*impact, KitPool::effect_lifetime(*impact), gun->FireRate);
    }
    // Their death effects too: a pooled enemy's own start, which makes them, runs only in play.
    for (const DamageManager* health : shooter.get_components_in_children<DamageManager>(true))
        health->prepare_effect(pool);
}
