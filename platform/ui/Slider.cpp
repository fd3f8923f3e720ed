/*
 * Turns a pointer's x into a value and draws the track, fill and knob from that value. Press and
 * drag both go through follow, which maps the position to the range and hands it to change; change
 * stores the value and notifies the target. Pointer mapping and drawing share knob_radius, so the
 * knob sits under the finger.
 */
#include "platform/ui/Slider.h"

#include "platform/app/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiRect.h"

#include <imgui.h>

#include <algorithm>

float Slider::knob_radius(const ScreenRect& r) {
    return std::min(r.size().y * 0.4f, r.size().x * 0.25f);
}

void Slider::set_value(float v) {
    // The range may be reversed (min_value above max_value), and std::clamp needs its bounds in
    // order.
    const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    value = std::clamp(v, lo, hi);
}

float Slider::fraction() const {
    // The signed span keeps a reversed range working: from 10 to 0, a value of 2.5 gives 0.75.
    const float span = max_value - min_value;
    return span == 0.0f ? 0.0f : std::clamp((value - min_value) / span, 0.0f, 1.0f);
}

void Slider::change(float v) {
    const float before = value;
    set_value(v);
    // Compared after clamping, so dragging on past an end does not call the method again.
    if (value == before || method.empty()) return;
    Scene::guarded(*this, "change", [&] {
        GameObject& to = *target;
        if (!to.send_message(method, value))
            Log::warning("slider " + game_object().path() + ": no method \"" + method + "\" on " + to.path());
    });
}

void Slider::follow(const PointerEvent& event) {
    const UiRect* rect = get_component<UiRect>();
    if (!rect) return;
    const ScreenRect& r = rect->screen_rect();
    // The knob's centre travels between the ends less its radius, so the knob stays inside.
    const float inset = knob_radius(r);
    const float width = r.size().x - 2.0f * inset;
    if (width <= 0.0f) return;
    // On a 200 x 40 pixel slider the inset is 16 and the width 168, so a press 100 pixels from the
    // left gives 0.5.
    const float t = std::clamp((event.position.x - r.min.x - inset) / width, 0.0f, 1.0f);
    change(min_value + t * (max_value - min_value));
}

void Slider::on_pointer_down(const PointerEvent& event) {
    follow(event);
}

void Slider::on_pointer_drag(const PointerEvent& event) {
    follow(event);
}

void Slider::draw(const UiDrawContext& ctx) const {
    const ScreenRect& r = ctx.rect;
    const float h = r.size().y;
    const float track = std::max(4.0f, h * 0.25f);
    const float cy = r.center().y;
    const float knob = knob_radius(r);
    const ImVec2 a(r.min.x + knob, cy - track * 0.5f), b(r.max.x - knob, cy + track * 0.5f);
    ImDrawList& dl = *ctx.draw_list;
    dl.AddRectFilled(a, b, ui_detail::pack_color(color, ctx.tint), track * 0.5f);
    const float x = a.x + fraction() * (b.x - a.x);
    dl.AddRectFilled(a, ImVec2(x, b.y), ui_detail::pack_color(fill_color, ctx.tint), track * 0.5f);
    dl.AddCircleFilled(ImVec2(x, cy), knob, ui_detail::pack_color(knob_color, ctx.tint), 24);
}
