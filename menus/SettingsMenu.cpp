/*
 * Handlers write a value to Settings, hand it to the running system and call refresh(), which
 * redraws the widgets from the effective state. Slider changes set unsaved_ and wait for
 * save_if_changed(); the switches, a caught binding and the restored defaults are saved at once. A
 * rebinding spans several frames: rebind() starts a capture in the InputSystem and update() polls
 * it until it is caught or cancelled. Meanwhile a non-empty rebind_pointer_ marks it as waiting,
 * so each way out must clear that string.
 */
#include "menus/SettingsMenu.h"

#include "platform/app/App.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

using nlohmann::json;

namespace {
// Can be null, for instance when no engine is current, so callers check the result.
InputSystem* input() {
    Engine* engine = Engine::current();
    return engine ? engine->system<InputSystem>() : nullptr;
}

// Skips an unset reference or an object without a Label, which lets refresh() treat the labels as
// optional.
void set_label(const Ref<GameObject>& object, const std::string& text) {
    if (!object) return;
    if (Label* l = object->get_component<Label>()) l->set_text(text);
}

GameObject* child_named(GameObject& parent, std::string_view name) {
    Transform* t = parent.transform().find(name);
    return t ? &t->game_object() : nullptr;
}

/// "Space", "Left Shift +1" (the first of several), or "none".
std::string names_at(const std::string& pointer) {
    const json* value = nullptr;
    // A malformed pointer makes the JSON library throw; value then stays null and the result is
    // "none", as for a missing entry.
    try {
        const json::json_pointer at(pointer);
        if (Settings::all().contains(at)) value = &Settings::all().at(at);
    } catch (const json::exception&) {
    }
    std::vector<std::string> names;
    if (value && value->is_array()) {
        for (const json& n : *value) {
            if (n.is_string()) names.push_back(n.get<std::string>());
        }
    }
    if (names.empty()) return "none";
    // Two short names fit a binding's button; more are summed up.
    if (names.size() == 2 && names[0].size() + names[1].size() <= 10) return names[0] + " / " + names[1];
    // "W" and "Up" have 3 characters together and were joined above as "W / Up"; "Space" and "Left
    // Shift" have 15, so they become "Space +1" here.
    return names.size() == 1 ? names[0] : names[0] + " +" + std::to_string(names.size() - 1);
}

std::string percent(float v) {
    // Rounds to the nearest whole percent: 0.758 gives "76%", where a bare cast would give 75.
    return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%";
}

std::string factor(float v) {
    char text[16];
    // Two significant digits without trailing zeros: 1.0 shows as "1x" and 0.25 as "0.25x".
    std::snprintf(text, sizeof text, "%.2gx", v);
    return text;
}

/// The action a row's button rebinds, from its binding's argument.
std::string action_of(GameObject* button) {
    // The first binding decides. A null button, no binding or an argument that is not a string
    // gives an empty action, which refresh() skips.
    const Button* b = button ? button->get_component<Button>() : nullptr;
    if (!b || b->bindings.empty()) return {};
    const auto* arg = std::get_if<std::string>(&b->bindings.front().arg.value);
    return arg ? *arg : std::string();
}
} // namespace

void SettingsMenu::describe(Describe<SettingsMenu>& d) {
    MH_FIELDS(d, panel, returnTo, masterSlider, musicSlider, effectsSlider, lookSlider, masterValue,
              musicValue, effectsValue, lookValue, fullscreenValue, vsyncValue, bindingRows, hint);
    MH_METHODS(d, Open, Close, SetMaster, SetMusic, SetEffects, SetLook, StepDown, StepUp, ToggleFullscreen,
               ToggleVsync, RebindKey, RebindPad, RestoreDefaults);
}

void SettingsMenu::start() {
    // Starts from the current count, so focus losses from before this screen existed do not count
    // as new.
    focus_losses_seen_ = App::focus_losses();
    refresh();
}

void SettingsMenu::update() {
    if (App::focus_losses() != focus_losses_seen_) {
        focus_losses_seen_ = App::focus_losses();
        save_if_changed();
    }
    // rebind_pointer_ is cleared further down, after this check, so the update that ends a
    // rebinding cannot close the screen as well.
    if (!rebinding()) {
        // The back key closes the screen (and is nobody else's: a scene places the screen before
        // the objects that also listen to the key).
        if (panel && panel->active_self() && VirtualInput::back_pressed()) {
            VirtualInput::consume_back();
            Close();
        }
        return;
    }
    InputSystem* in = input();
    if (!in) return;
    // Three outcomes: a name was caught, the capture is still running (try again next frame), or
    // neither, which means it was cancelled.
    if (const std::optional<std::string> name = in->take_captured()) {
        // The new name replaces the whole list: catching "Space" for "/keys/Jump" stores
        // ["Space"], whatever number of names was there.
        Settings::set(rebind_pointer_, json::array({*name}));
        in->load_bindings_from_settings();
        Settings::save();
    } else if (in->capturing()) {
        return;
    }
    // Caught or cancelled.
    rebind_pointer_.clear();
    rebind_action_.clear();
    refresh();
}

void SettingsMenu::on_disable() {
    // The capture lives in the InputSystem, so clearing the string here would not end it.
    if (InputSystem* in = input(); in && rebinding()) in->cancel_capture();
    rebind_pointer_.clear();
    save_if_changed();
}

void SettingsMenu::on_application_quit() {
    save_if_changed();
}

void SettingsMenu::Open() {
    if (returnTo) returnTo->set_active(false);
    panel->set_active(true);
    refresh();
}

void SettingsMenu::Close() {
    // Cancel before clearing: rebinding() tests rebind_pointer_, so in the other order the capture
    // would never be cancelled.
    if (InputSystem* in = input(); in && rebinding()) in->cancel_capture();
    rebind_pointer_.clear();
    save_if_changed();
    panel->set_active(false);
    if (returnTo) returnTo->set_active(true);
}

void SettingsMenu::set_volume(const char* pointer, float volume) {
    // Clamped before storing, so a volume of 1.2 is kept as 1.0, and refresh() then shows the
    // slider at that value.
    Settings::set(pointer, std::clamp(volume, 0.0f, 1.0f));
    if (AudioSystem* audio = AudioSystem::current()) audio->load_volumes_from_settings();
    unsaved_ = true;
    refresh();
}

void SettingsMenu::SetMaster(float volume) {
    set_volume("/audio/master", volume);
}
void SettingsMenu::SetMusic(float volume) {
    set_volume("/audio/music", volume);
}
void SettingsMenu::SetEffects(float volume) {
    set_volume("/audio/effects", volume);
}

void SettingsMenu::SetLook(float sensitivity) {
    // Never stores a factor of 0, which would stop the look altogether; anything below k_min_look
    // becomes 0.25.
    Settings::set("/look/sensitivity", std::clamp(sensitivity, k_min_look, k_max_look));
    if (InputSystem* in = input()) in->load_look_from_settings();
    unsaved_ = true;
    refresh();
}

Slider* SettingsMenu::slider_named(const std::string& name) const {
    const Ref<Slider>* s = name == "master"    ? &masterSlider
                           : name == "music"   ? &musicSlider
                           : name == "effects" ? &effectsSlider
                           : name == "look"    ? &lookSlider
                                               : nullptr;
    // Null for an unknown name as well as for an unset slider, so the step methods do nothing in
    // either case.
    return s ? s->try_get() : nullptr;
}

void SettingsMenu::StepDown(std::string name) {
    // On a slider from 0 to 1 that stands at 0.5, one step down asks for 0.5 - 0.1 * (1 - 0) =
    // 0.4.
    if (Slider* s = slider_named(name)) s->change(s->value - k_step * (s->max_value - s->min_value));
}

void SettingsMenu::StepUp(std::string name) {
    if (Slider* s = slider_named(name)) s->change(s->value + k_step * (s->max_value - s->min_value));
}

void SettingsMenu::ToggleFullscreen() {
    const Window* window = Window::current();
    // The window's real state comes first. If it is fullscreen while the setting says false, this
    // stores false and leaves fullscreen; flipping the setting would store true and change
    // nothing.
    const bool now = window ? window->fullscreen() : Settings::get_bool("/video/fullscreen");
    Settings::set("/video/fullscreen", !now);
    apply_all();
    Settings::save();
    refresh();
}

void SettingsMenu::ToggleVsync() {
    // A missing setting counts as on. apply_all() and refresh() use the same default, and the
    // three must agree.
    Settings::set("/video/vsync", !Settings::get_bool("/video/vsync", true));
    apply_all();
    Settings::save();
    refresh();
}

void SettingsMenu::rebind(std::string pointer, bool pad) {
    InputSystem* in = input();
    // An action without a default value is refused, so a wrong argument cannot add a new entry to
    // the settings.
    if (!in || !Settings::default_value(pointer)) return;
    rebind_pointer_ = std::move(pointer);
    in->capture_next(pad ? InputSystem::CaptureDevice::Gamepad : InputSystem::CaptureDevice::Keyboard);
    refresh();
}

std::string SettingsMenu::caption_of(const std::string& action) const {
    // The row's own name label ("Move left"), else the action's place in the settings.
    for (const Ref<GameObject>& row : bindingRows) {
        GameObject* r = row.try_get();
        // The row is found by its "Key" button even when a pad button is being rebound.
        if (!r || action_of(child_named(*r, "Key")) != action) continue;
        for (Transform* child : r->transform().children()) {
            // Children with a Button are passed over, so a label on "Key" or "Pad" is not taken
            // for the row's name.
            if (child->game_object().get_component<Button>()) continue;
            if (const Label* l = child->game_object().get_component<Label>()) return l->text;
        }
    }
    return action;
}

void SettingsMenu::RebindKey(std::string action) {
    // Set before rebind(), whose refresh() already writes this name into the hint.
    rebind_action_ = caption_of(action);
    rebind("/keys/" + action, false);
}

void SettingsMenu::RebindPad(std::string action) {
    rebind_action_ = caption_of(action);
    rebind("/pad/" + action, true);
}

void SettingsMenu::RestoreDefaults() {
    if (InputSystem* in = input(); in && rebinding()) in->cancel_capture();
    rebind_pointer_.clear();
    // Look and video are restored by single entries, so other values under "/look" or "/video"
    // stay as they are; audio, keys and pad go back as whole groups.
    for (const char* p :
         {"/audio", "/look/sensitivity", "/video/fullscreen", "/video/vsync", "/keys", "/pad"})
        Settings::restore_default(p);
    apply_all();
    Settings::save();
    // The save above has also written any pending slider change.
    unsaved_ = false;
    refresh();
}

void SettingsMenu::apply_all() {
    if (AudioSystem* audio = AudioSystem::current()) audio->load_volumes_from_settings();
    if (InputSystem* in = input()) {
        in->load_look_from_settings();
        in->load_bindings_from_settings();
    }
    if (Window* w = Window::current()) {
        const bool fullscreen = Settings::get_bool("/video/fullscreen");
        // Touches the window just when the value differs, so switching vsync does not set the
        // fullscreen mode again.
        if (w->fullscreen() != fullscreen) w->set_fullscreen(fullscreen);
        const bool vsync = Settings::get_bool("/video/vsync", true);
        if (w->vsync() != vsync) w->set_vsync(vsync);
    }
}

void SettingsMenu::save_if_changed() {
    // Close() may be followed by on_disable(); with the flag cleared, the second call writes
    // nothing.
    if (unsaved_) Settings::save();
    unsaved_ = false;
}

void SettingsMenu::refresh() {
    // The table holds references to the members, so sliders and labels are read in place and one
    // loop serves all four.
    const struct {
        const Ref<Slider>& slider;
        const Ref<GameObject>& label;
        const char* pointer;
        bool volume;
    } sliders[] = {{masterSlider, masterValue, "/audio/master", true},
                   {musicSlider, musicValue, "/audio/music", true},
                   {effectsSlider, effectsValue, "/audio/effects", true},
                   {lookSlider, lookValue, "/look/sensitivity", false}};
    for (const auto& s : sliders) {
        const float v = Settings::get_float(s.pointer, 1.0f);
        if (Slider* slider = s.slider.try_get()) slider->set_value(v);
        set_label(s.label, s.volume ? percent(v) : factor(v));
    }
    // The window may have changed by its own key (F11) since the setting was last written.
    const Window* window = Window::current();
    const bool fullscreen = window ? window->fullscreen() : Settings::get_bool("/video/fullscreen");
    set_label(fullscreenValue, fullscreen ? "ON" : "OFF");
    set_label(vsyncValue, Settings::get_bool("/video/vsync", true) ? "ON" : "OFF");
    for (const Ref<GameObject>& row : bindingRows) {
        GameObject* r = row.try_get();
        if (!r) continue;
        for (const auto& [child, root] : {std::pair{"Key", "/keys/"}, std::pair{"Pad", "/pad/"}}) {
            GameObject* button = child_named(*r, child);
            const std::string action = action_of(button);
            // A null button gives an empty action too, so *button below is valid.
            if (action.empty()) continue;
            const std::string pointer = root + action;
            GameObject* caption = child_named(*button, "Caption");
            if (!caption) continue;
            if (Label* l = caption->get_component<Label>())
                l->set_text(pointer == rebind_pointer_ ? "..." : names_at(pointer));
        }
    }
    if (rebinding()) {
        // Tests for the prefix: "/pad/Jump" matches at position 0, "/keys/Jump" does not.
        const bool pad = rebind_pointer_.rfind("/pad/", 0) == 0;
        set_label(hint, std::string(pad ? "Press a pad button for " : "Press a key for ") + rebind_action_ +
                            (pad ? " (Back cancels)" : " (Esc cancels)"));
    } else {
        set_label(hint, "Tap a binding to change it");
    }
}
