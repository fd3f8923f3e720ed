// The panel's frame: sticks and basic buttons by the base state, the button swaps at 90 % of the
// grab layer's moves, then the car probe.
#include "hero/UIControlsHandler.h"

#include "platform/physics/Physics.h"

void UIControlsHandler::update() {
    const AnimatorStateInfo base = Anim->get_current_state_info(0);
    const bool picking_or_throwing = base.is_name("CarPickUp") || base.is_name("CarThrow");
    if (picking_or_throwing) {
        MoveJoystick->set_active(false);
        // The on-foot controls may have no aim stick.
        if (AimJoystick) AimJoystick->set_active(false);
        JumpBtn->set_active(false);
        CarPickBtn->set_active(false);
        CarThrowBtn->set_active(false);
        sprintBtn->set_active(false);
    } else {
        if (!MoveJoystick->active_in_hierarchy()) MoveJoystick->set_active(true);
        if (!JumpBtn->active_self()) JumpBtn->set_active(true);
        sprintBtn->set_active(CharacterInput->armed < 1);
    }

    const AnimatorStateInfo grab = Anim->get_current_state_info(k_grab_layer);
    const bool past_swap = grab.normalized_time > k_swap_moment;
    if (grab.is_name("car pick") && past_swap) {
        CarThrowBtn->set_active(true);
        EnableCarCheck = false;
    }
    if (grab.is_name("Carpickjump") && past_swap) CarpickjumpBtn->set_active(false);
    if (grab.is_name("car throw") && past_swap) {
        CarThrowBtn->set_active(false);
        EnableCarCheck = true;
    }
    // The probe waits while a pick-up or a throw plays: a car under it must not bring the pick
    // buttons back in the middle of the move that just hid them.
    if (EnableCarCheck && !picking_or_throwing) CarProbe();
}

void UIControlsHandler::CarProbe() {
    const Transform& hero = transform();
    const Vec3 origin = hero.position() + hero.right() * offsetForPickup.x + hero.up() * offsetForPickup.y +
                        hero.forward() * offsetForPickup.z;
    if (Physics::raycast(origin, -hero.up(), k_probe_length, CarLayer)) {
        if (CharacterInput->armed > 0) return;
        CarPickBtn->set_active(true);
        CarpickjumpBtn->set_active(true);
    } else {
        CarPickBtn->set_active(false);
        CarpickjumpBtn->set_active(false);
    }
}
