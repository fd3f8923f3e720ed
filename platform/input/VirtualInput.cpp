#include "platform/input/VirtualInput.h"

#include "platform/core/Time.h"

#include <algorithm>

// Input set during step 1 of frame N counts for frame N. Time::frame_count() is already N then,
// because the engine counts the frame before polling input.
std::int64_t VirtualInput::edge_frame() { return Time::frame_count(); }

float VirtualInput::axis(std::string_view name) {
    auto it = axes_.find(std::string(name));
    return it == axes_.end() ? 0.0f : it->second;
}

void VirtualInput::set_axis(std::string_view name, float value) {
    axes_[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}

bool VirtualInput::button(std::string_view name) {
    auto it = buttons_.find(std::string(name));
    return it != buttons_.end() && it->second.held;
}

bool VirtualInput::button_down(std::string_view name) {
    auto it = buttons_.find(std::string(name));
    return it != buttons_.end() && it->second.down_frame == edge_frame();
}

bool VirtualInput::button_up(std::string_view name) {
    auto it = buttons_.find(std::string(name));
    return it != buttons_.end() && it->second.up_frame == edge_frame();
}

void VirtualInput::set_button(std::string_view name, bool held) {
    Button& b = buttons_[std::string(name)];
    if (b.held == held) return;
    b.held = held;
    (held ? b.down_frame : b.up_frame) = edge_frame();
}

void VirtualInput::press_back() { back_frame_ = edge_frame(); }

bool VirtualInput::back_pressed() { return back_frame_ == edge_frame(); }

void VirtualInput::reset() {
    axes_.clear();
    buttons_.clear();
    back_frame_ = -1;
}
