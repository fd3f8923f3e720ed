// A press/hold/release on-screen control keyed on frame numbers.
#include "hero/MyButton.h"

#include "platform/core/Time.h"

namespace {
// Pointer events store this number and the queries compare against it, so a press expires without
// being cleared.
std::int32_t current_frame() {
    return static_cast<std::int32_t>(Time::frame_count());
}
} // namespace

void MyButton::on_pointer_down(const PointerEvent& /*event*/) {
    state = true;
    lastPressed = current_frame();
}

void MyButton::on_pointer_up(const PointerEvent& /*event*/) {
    state = false;
    LastReleased = current_frame();
}

bool MyButton::GetButtonDown() const {
    // A press in frame 10 reads true in frame 11 only; without the -1 test, an untouched control
    // would read as pressed in frame 0.
    return lastPressed != -1 && current_frame() == lastPressed + 1;
}

bool MyButton::GetButtonUp() const {
    return LastReleased != -1 && current_frame() == LastReleased + 1;
}
