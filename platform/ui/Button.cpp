#include "platform/ui/Button.h"

#include "platform/app/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiRect.h"

#include <algorithm>

bool Button::tap() {
    if (!interactable || !is_active_and_enabled()) return false;
    if (click_sound) {
        if (AudioSystem* audio = AudioSystem::current()) {
            audio->play(click_sound.data, std::clamp(click_volume, 0.0f, 1.0f), false, AudioBus::Effects);
        }
    }
    // By index: a bound method may change this button (its bindings stay as they were read).
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const ButtonBinding b = bindings[i];
        Scene::guarded(*this, "tap", [&] {
            GameObject& target = *b.target;
            if (!target.send_message(b.method, b.arg.value)) {
                Log::warning("button " + game_object().path() + ": no method \"" + b.method + "\" on " +
                             target.path());
            }
        });
    }
    return true;
}

void Button::check_bindings(const Button& b, const LoadContext& ctx) {
    for (std::size_t i = 0; i < b.bindings.size(); ++i) {
        const ButtonBinding& binding = b.bindings[i];
        LoadContext at = ctx;
        at.field = "Button.bindings[" + std::to_string(i) + "]";
        const GameObject* target = binding.target.try_get();
        if (!target) {
            // A dangling reference is reported by the field reader already.
            continue;
        }
        if (!target->has_method(binding.method)) {
            at.field += ".method";
            at.problem("no component of '" + target->path() + "' has a method \"" + binding.method + "\"");
        }
    }
}

Color Button::tint() const {
    if (!interactable) return disabled_color;
    return pressed() ? pressed_color : normal_color;
}

void Button::on_pointer_down(const PointerEvent& /*event*/) {
    if (interactable) ++pressed_count_;
}

void Button::on_pointer_up(const PointerEvent& event) {
    if (pressed_count_ == 0) return;
    --pressed_count_;
    // A tap counts only when released over the button: sliding off cancels it.
    const UiRect* rect = get_component<UiRect>();
    if (!rect || rect->screen_rect().contains(event.position)) tap();
}
