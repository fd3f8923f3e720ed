// A tappable widget: a tap (press and release over it) plays its click and calls its bound
// methods by name. The graphic on the same object shows the pressed and disabled looks.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Tappable.h"
#include "platform/ui/ButtonBinding.h"
#include "platform/ui/PointerHandler.h"

#include <vector>

class Button : public Behaviour<Button>, public Tappable, public PointerHandler {
  public:
    /// Takes taps; a button that does not is drawn with disabled_color.
    bool interactable = true;
    /// Tints of the graphic on this object.
    Color normal_color{1.0f};
    Color pressed_color{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
    /// Called in order on each tap.
    std::vector<ButtonBinding> bindings;
    /// Optional click sound, played on each tap.
    Asset<AudioClip> click_sound;
    float click_volume = 1.0f;

    /// A tap: false (and nothing happens) when not interactable, inactive or disabled.
    bool tap() override;
    /// Some pointer holds this button down.
    bool pressed() const { return pressed_count_ > 0; }
    /// The tint its graphic is drawn with now.
    Color tint() const;

    void on_pointer_down(const PointerEvent& event) override;
    void on_pointer_up(const PointerEvent& event) override;

    static void describe(Describe<Button>& d) {
        MH_FIELDS(d, interactable, normal_color, pressed_color, disabled_color, bindings, click_sound,
                  click_volume);
        d.method("Tap", &Button::tap_by_name);
        d.check(&Button::check_bindings);
    }
    /// Every binding names a target and a method one of the target's components registers.
    static void check_bindings(const Button& b, const LoadContext& ctx);

  protected:
    void on_disable() override { pressed_count_ = 0; }

  private:
    void tap_by_name() { tap(); }
    int pressed_count_ = 0;
};
