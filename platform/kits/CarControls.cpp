/*
 * Turns held buttons into two axes from -1 to 1, so opposite buttons held together cancel to 0;
 * disabling zeroes both, since update() then no longer runs to release them.
 */
#include "platform/kits/CarControls.h"

#include "platform/input/VirtualInput.h"

void CarControls::update() {
    const auto held = [](const std::string& name) { return VirtualInput::button(name) ? 1.0f : 0.0f; };
    VirtualInput::set_axis(throttle_axis, held(accelerate_button) - held(reverse_button), InputSource::Touch);
    VirtualInput::set_axis(steer_axis, held(right_button) - held(left_button), InputSource::Touch);
}

void CarControls::on_disable() {
    VirtualInput::set_axis(throttle_axis, 0.0f, InputSource::Touch);
    VirtualInput::set_axis(steer_axis, 0.0f, InputSource::Touch);
}
