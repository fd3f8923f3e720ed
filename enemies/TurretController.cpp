#include "enemies/TurretController.h"

#include "platform/app/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"

#include <algorithm>
#include <string>

void TurretController::update() {
    nextFire += Time::delta_time();
    if (!VirtualInput::pointer_held() || !(nextFire > delay) || rocketSpawn.empty()) return;
    Shoot();
    Log::info(std::to_string(rocketIndex));
}

void TurretController::Shoot() {
    if (rocketSpawn.empty()) return;
    // The volley is k_cycle long; a shorter list of launch points wraps at its own end rather
    // than running past it.
    const int cycle = std::min<int>(k_cycle, static_cast<int>(rocketSpawn.size()));
    if (rocketIndex >= cycle || rocketIndex < 0) rocketIndex = 0;
    nextFire = 0.0f;
    const Vec3 at = rocketSpawn[static_cast<std::size_t>(rocketIndex)]->transform().position();
    Rigidbody& launched = instantiate(rocket, at, rocket.get().transform().rotation());
    // Always the world's left, whichever way the turret itself faces.
    launched.add_force(Vec3(-1.0f, 0.0f, 0.0f) * (rocketSpeed * Time::delta_time()), ForceMode::Force);
    ++rocketIndex;
}
