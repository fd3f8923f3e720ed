/*
 * Decides which pointer drags turn the camera and writes the result to the look axes. Presses and
 * the frame's drags are kept apart, and apply() joins them by pointer id. Either side may change
 * first: new drags and a changed widget flag both run apply() again.
 */
#include "platform/input/PointerLook.h"

#include "platform/input/VirtualInput.h"

#include <algorithm>
#include <limits>

// The result points into presses_, so it is good only until an entry is added.
PointerLook::Press* PointerLook::find(int pointer) {
    auto it =
        std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointer == pointer; });
    return it == presses_.end() ? nullptr : &*it;
}

void PointerLook::press(int pointer) {
    if (Press* p = find(pointer)) {
        *p = Press{pointer, next_serial_++, false};
    } else {
        // Entries stay after the pointer lifts and are reused by its next press.
        presses_.push_back(Press{pointer, next_serial_++, false});
    }
}

void PointerLook::set_on_widget(int pointer, bool on_widget) {
    Press* p = find(pointer);
    if (!p) {
        // A press the input system did not see (scripted play): it still has an order.
        presses_.push_back(Press{pointer, next_serial_++, on_widget});
    } else if (p->on_widget == on_widget) {
        return;
    } else {
        p->on_widget = on_widget;
    }
    apply();
}

bool PointerLook::on_widget(int pointer) {
    const Press* p = find(pointer);
    return p && p->on_widget;
}

void PointerLook::set_drags(const std::vector<Drag>& drags) {
    drags_ = drags; // copied into the kept buffer: no allocation once it has grown
    apply();
}

void PointerLook::apply() {
    Vec2 mouse(0.0f), finger(0.0f);
    std::uint64_t finger_serial = std::numeric_limits<std::uint64_t>::max();
    int finger_pointer = -1;
    for (const Drag& d : drags_) {
        const Press* p = find(d.pointer);
        if (d.pointer == 0) {
            if (d.always || !p || !p->on_widget) mouse += d.rate;
            continue;
        }
        if (p && p->on_widget) continue;
        // A drag without a known press ranks behind all recorded ones, yet still beats the
        // starting maximum.
        const std::uint64_t serial = p ? p->serial : std::numeric_limits<std::uint64_t>::max() - 1;
        // More drags of the chosen finger add up; an earlier finger found later replaces the sum.
        if (d.pointer == finger_pointer) {
            finger += d.rate;
        } else if (serial < finger_serial) {
            finger_serial = serial;
            finger_pointer = d.pointer;
            finger = d.rate;
        }
    }
    VirtualInput::set_axis(k_axis_x, mouse.x, InputSource::Mouse);
    VirtualInput::set_axis(k_axis_y, mouse.y, InputSource::Mouse);
    VirtualInput::set_axis(k_axis_x, finger.x, InputSource::Touch);
    VirtualInput::set_axis(k_axis_y, finger.y, InputSource::Touch);
}

void PointerLook::reset() {
    presses_.clear();
    drags_.clear();
    next_serial_ = 0;
}
