#include "platform/ui/Joystick.h"

#include "platform/input/VirtualInput.h"
#include "platform/ui/UiRect.h"

#include <algorithm>

void Joystick::on_pointer_down(const PointerEvent& event) {
    if (pointer_ >= 0) return; // a second finger on the stick does not take it over
    pointer_ = event.id;
    on_pointer_drag(event);
}

void Joystick::on_pointer_drag(const PointerEvent& event) {
    if (event.id != pointer_) return;
    const UiRect* rect = get_component<UiRect>();
    if (!rect || radius <= 0.0f) return;
    const float scale = rect->canvas_scale() > 0.0f ? rect->canvas_scale() : 1.0f;
    Vec2 d = (event.position - rect->screen_rect().center()) / scale;
    d.y = -d.y; // screen y grows downwards, the stick's up is positive
    const float len = glm::length(d);
    if (len > radius) d *= radius / len;
    const Vec2 raw = d / radius;
    const float mag = glm::length(raw);
    const float dz = std::clamp(dead_zone, 0.0f, 0.99f);
    const Vec2 v = mag <= dz ? Vec2(0.0f) : raw * ((mag - dz) / (1.0f - dz) / mag);
    apply(v, d);
}

void Joystick::on_pointer_up(const PointerEvent& event) {
    if (event.id != pointer_) return;
    pointer_ = -1;
    apply(Vec2(0.0f), Vec2(0.0f));
}

void Joystick::on_disable() {
    // A stick hidden while held lets go, or the hero would keep walking.
    pointer_ = -1;
    apply(Vec2(0.0f), Vec2(0.0f));
}

void Joystick::apply(Vec2 value, Vec2 handle_offset) {
    value_ = value;
    VirtualInput::set_axis(horizontal_axis, value.x, InputSource::Touch);
    VirtualInput::set_axis(vertical_axis, value.y, InputSource::Touch);
    if (GameObject* h = handle.try_get()) {
        const Vec3 p = h->transform().local_position();
        h->transform().set_local_position(Vec3(handle_offset.x, handle_offset.y, p.z));
    }
}
