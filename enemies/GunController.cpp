/*
 * One timer, fireTime, both spaces the shots and ends the flash, so each shot restarts both.
 */
#include "enemies/GunController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"

void GunController::update() {
    fireTime += Time::delta_time();
    if (VirtualInput::pointer_held()) Shoot();
    // With delay 0.5 and effectsDisplayTime 0.2, the flash ends 0.1 s after the shot.
    if (fireTime >= delay * effectsDisplayTime) Enabled();
}

void GunController::Shoot() {
    if (!(fireTime > delay)) return;
    fireTime = 0.0f;
    audio->play_one_shot(shoot);
    FireParticle->set_active(true);
    fireLight->set_enabled(true);
}

void GunController::Enabled() {
    FireParticle->set_active(false);
    fireLight->set_enabled(false);
}
