#include "hero/Weapon_Controller.h"

#include "platform/input/VirtualInput.h"
#include "platform/kits/Launcher.h"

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
