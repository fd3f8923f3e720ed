/*
 * Holds a named virtual button down while at least one finger is on the widget, by counting
 * presses and releases.
 */
#include "platform/ui/TouchButton.h"

#include "platform/input/VirtualInput.h"

void TouchButton::on_pointer_down(const PointerEvent& /*event*/) {
    if (fingers_++ == 0) VirtualInput::set_button(button_name, true, InputSource::Touch);
}

void TouchButton::on_pointer_up(const PointerEvent& /*event*/) {
    // A release can arrive after on_disable has reset the count; it must not go negative.
    if (fingers_ == 0) return;
    if (--fingers_ == 0) VirtualInput::set_button(button_name, false, InputSource::Touch);
}

void TouchButton::on_disable() {
    if (fingers_ > 0) VirtualInput::set_button(button_name, false, InputSource::Touch);
    fingers_ = 0;
}
