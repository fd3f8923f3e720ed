// The settings screen, reached from the main menu and the pause dialog: master, music and effects
// volumes, look sensitivity, fullscreen and vsync, the key and pad bindings (each rebindable by
// pressing the new key or button), and a button that restores the defaults. CLOSE or the back key
// leaves it. Every change applies
// at once; discrete ones are saved to the settings file at once, slider moves when the screen
// closes, the scene ends or the game loses focus (a phone may end it in the background).
#pragma once

#include "platform/core/Behaviour.h"

#include <string>
#include <vector>

class Slider;

class SettingsMenu : public Behaviour<SettingsMenu> {
  public:
    /// The screen shown by Open and hidden by Close.
    Ref<GameObject> panel;
    /// Optional: hidden while the screen is open and shown again on Close (the pause dialog).
    Ref<GameObject> returnTo;
    Ref<Slider> masterSlider;
    Ref<Slider> musicSlider;
    Ref<Slider> effectsSlider;
    Ref<Slider> lookSlider;
    /// Optional labels showing each slider's value ("80%", "1.5x").
    Ref<GameObject> masterValue;
    Ref<GameObject> musicValue;
    Ref<GameObject> effectsValue;
    Ref<GameObject> lookValue;
    /// Optional labels of the two switches ("ON" / "OFF").
    Ref<GameObject> fullscreenValue;
    Ref<GameObject> vsyncValue;
    /// One row per action: a child "Key" and a child "Pad" button, each bound to RebindKey /
    /// RebindPad with the action's place in the bindings ("Jump", "Horizontal/positive") as its
    /// argument, and each with a "Caption" label that shows the bound names.
    std::vector<Ref<GameObject>> bindingRows;
    /// Optional line that asks for the new key while rebinding.
    Ref<GameObject> hint;

    /// Limits of the look sensitivity (a factor on the mouse and touch look rates).
    static constexpr float k_min_look = 0.25f;
    static constexpr float k_max_look = 3.0f;
    /// Change of one step of the - / + buttons, as a share of a slider's range.
    static constexpr float k_step = 0.1f;

    void Open();
    void Close();
    void SetMaster(float volume);
    void SetMusic(float volume);
    void SetEffects(float volume);
    void SetLook(float sensitivity);
    /// One step down or up of a slider by name ("master", "music", "effects", "look"), for
    /// keyboard, pad and finger alike.
    void StepDown(std::string slider);
    void StepUp(std::string slider);
    void ToggleFullscreen();
    void ToggleVsync();
    /// Waits for the next key (or pad button) and binds it to the action; Escape cancels.
    void RebindKey(std::string action);
    void RebindPad(std::string action);
    void RestoreDefaults();

    /// Whether a rebinding waits for its key or button.
    bool rebinding() const { return !rebind_pointer_.empty(); }

    static void describe(Describe<SettingsMenu>& d);

  protected:
    void start() override;
    void update() override;
    void on_disable() override;
    void on_application_quit() override;

  private:
    void set_volume(const char* pointer, float volume);
    void rebind(std::string pointer, bool pad);
    /// Shows the effective settings on every widget.
    void refresh();
    /// Every setting the screen shows, applied to the running game.
    static void apply_all();
    void save_if_changed();
    Slider* slider_named(const std::string& name) const;
    /// What the player reads for an action in the bindings list.
    std::string caption_of(const std::string& action) const;

    bool unsaved_ = false;
    std::uint64_t focus_losses_seen_ = 0;
    std::string rebind_pointer_; // "/keys/Jump" while a rebinding waits
    std::string rebind_action_;
};
