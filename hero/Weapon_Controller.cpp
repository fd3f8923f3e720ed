#include "hero/Weapon_Controller.h"

#include "platform/core/Scene.h"
#include "platform/input/VirtualInput.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/Launcher.h"
#include "platform/kits/Projectile.h"

#include <algorithm>
#include <cmath>

namespace {
// The most copies of one template a mount's weapon has made ahead.
constexpr std::size_t k_most_ready = 32;

/// Copies out at once of something lasting `life` seconds and made once every `interval`.
std::size_t out_at_once(float life, float interval) {
    const float every = std::max(interval, 1.0f / 60.0f);
    return std::min(k_most_ready, static_cast<std::size_t>(std::ceil(std::max(life, 0.0f) / every)) + 1);
}
} // namespace

void Weapon_Controller::start() {
    // What the mount's weapons can have out at once at their rate (shots in flight, flashes and
    // impacts showing) is made ahead, added to what other mounts made of the same templates, so
    // that a fight's first volleys take copies instead of cloning them.
    KitPool& pool = scene().extension<KitPool>();
    const auto ready = [&](const GameObject* original, float life, float interval) {
        if (original) pool.prepare(*original, pool.made(*original) + out_at_once(life, interval));
    };
    for (const Ref<GameObject>& weapon : WeaponLists) {
        const GameObject* mount = weapon.try_get();
        const Launcher* launcher = mount ? mount->get_component<Launcher>() : nullptr;
        const GameObject* shot = launcher ? launcher->Projectile.root.try_get() : nullptr;
        if (!shot) continue;
        const Projectile* flight = shot->get_component<Projectile>();
        ready(shot, flight ? flight->LifeTime : 1.0f, launcher->FireRate);
        if (const GameObject* flash = launcher->MuzzleFlash.root.try_get())
            ready(flash, KitPool::effect_lifetime(*flash), launcher->FireRate);
        if (const GameObject* impact = flight ? flight->Impact.root.try_get() : nullptr)
            ready(impact, KitPool::effect_lifetime(*impact), launcher->FireRate);
    }
}

void Weapon_Controller::update() {
    if (GameObject* aim = target.try_get()) {
        const Vec3 at = aim->transform().position();
        if (glm::distance(transform().position(), at) < k_range) {
            transform().look_at(at);
            LaunchWeapon();
        }
    }
    if (FireOnGroundPunch && VirtualInput::button("GroundPunch")) LaunchWeapon();
}

void Weapon_Controller::LaunchWeapon() {
    if (CurrentWeapon < 0 || CurrentWeapon >= static_cast<int>(WeaponLists.size())) return;
    GameObject* weapon = WeaponLists[static_cast<std::size_t>(CurrentWeapon)].try_get();
    if (!weapon) return;
    if (Launcher* launcher = weapon->get_component<Launcher>()) launcher->shoot();
}

void Weapon_Controller::LaunchWeapon(int index) {
    CurrentWeapon = index;
    LaunchWeapon();
}
