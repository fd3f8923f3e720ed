// A horizontal slider: a track filled up to its value and a knob that a finger or the mouse drags
// (a press on the track jumps there). Each change calls the bound method with the new value.
#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiRect.h"

#include <string>

class GameObject;

class Slider : public Behaviour<Slider, Graphic>, public PointerHandler {
  public:
    /// The value and its range.
    float value = 1.0f;
    float min_value = 0.0f;
    float max_value = 1.0f;
    /// The filled part of the track and the knob (the track itself is `color`).
    Color fill_color{0.25f, 0.68f, 0.29f, 1.0f};
    Color knob_color{1.0f};
    /// Called with the new value (a float) on each change by the player.
    Ref<GameObject> target;
    std::string method;

    /// Sets the value (clamped to the range) without calling the bound method.
    void set_value(float v);
    /// Where `value` sits in the range, 0..1.
    float fraction() const;
    /// The player moves the slider to `v`: set_value, then the bound method when it changed.
    void change(float v);

    void on_pointer_down(const PointerEvent& event) override;
    void on_pointer_drag(const PointerEvent& event) override;
    void draw(const UiDrawContext& context) const override;

    static void describe(Describe<Slider>& d) {
        MH_FIELDS(d, value, min_value, max_value, fill_color, knob_color, target, method);
        d.method("SetValue", &Slider::set_value);
    }

  private:
    void follow(const PointerEvent& event);
    static float knob_radius(const ScreenRect& rect);
};
