// The input pass of the frame: polls SDL (touch, mouse, keyboard, gamepads with hot-plug) when a
// window exists and turns it into the named axes and buttons, the back key, the primary pointer,
// menu navigation and pointer events of VirtualInput, and the camera look axes from mouse and
// finger drags (through PointerLook) and the right stick. Headless runs poll nothing.
#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/input/InputBindings.h"
#include "platform/input/PointerLook.h"

#include <SDL.h>
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class InputSystem : public EngineSystem {
  public:
    ProfileSection profile_section() const override { return ProfileSection::Input; }
    /// `poll_devices`: read SDL's event queue each frame (windowed runs). When false no SDL
    /// subsystem is touched and only handle_event() feeds input.
    explicit InputSystem(bool poll_devices);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void begin_frame(float real_dt) override;
    void end_frame() override;

    /// Feeds one SDL event, as polling does (tests feed events directly).
    void handle_event(const SDL_Event& event);
    /// Uses the default bindings with the settings' "keys" and "pad" sections laid over them.
    void set_bindings(const nlohmann::json& keys, const nlohmann::json& pad);
    /// Reads the bindings from the loaded settings (Settings::section("keys") and "pad"); done on
    /// creation, so load the settings first.
    void load_bindings_from_settings();
    const InputBindings& bindings() const { return bindings_; }
    /// Events the input pass does not use itself (window, quit...) are passed on to these.
    void add_event_listener(std::function<void(const SDL_Event&)> listener);
    /// Lets go of every key, pad button and finger (focus loss).
    void release_all();

    /// Reads the look sensitivities from the loaded settings ("look" section: the mouse and
    /// touch rates, both times the player's "sensitivity"); done on creation.
    void load_look_from_settings();

    /// Rebinding: the next key (or pad button) pressed is not played but kept for
    /// take_captured(). Escape (or the pad's back button) cancels instead.
    enum class CaptureDevice { Keyboard, Gamepad };
    void capture_next(CaptureDevice device);
    void cancel_capture() { capturing_.reset(); }
    bool capturing() const { return capturing_.has_value(); }
    /// The SDL name of the key or pad button caught ("Space", "a"), once.
    std::optional<std::string> take_captured() { return std::exchange(captured_, std::nullopt); }
    // [Recording and replay]
    /// Sees every event polled from SDL, before it is handled (input recording).
    void set_event_tap(std::function<void(const SDL_Event&)> tap) { tap_ = std::move(tap); }
    /// Replaces polling: called where the frame would poll SDL, it hands this system the
    /// frame's window metrics and events (a replay feeds recorded input through it).
    void set_feed(std::function<void(InputSystem&)> feed) { feed_ = std::move(feed); }
    /// The drawable size in pixels and the pixels per window point, as polling sets them.
    void set_window_metrics(Vec2 drawable_pixels, Vec2 pixel_ratio);
    Vec2 pixel_ratio() const { return pixel_ratio_; }

    /// Stick values below this are read as 0; the rest is rescaled to 0..1.
    float pad_dead_zone = 0.2f;
    /// Look rate of a drag: moving the pointer by the screen's shorter side in one second gives
    /// this full turn rate (1 = the camera rig's own turn speed). Mouse drags (right button, or
    /// left button off the widgets) and finger drags off the widgets.
    float mouse_look_sensitivity = 1.0f;
    float touch_look_sensitivity = 1.5f;

  private:
    /// The browser build: SDL's relative mouse mode follows the page's pointer lock.
    void follow_pointer_lock();
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
        std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
    };
    void key_event(const SDL_KeyboardEvent& key, bool down);
    void pad_button_event(int instance, int button, bool down);
    void finger_event(const SDL_TouchFingerEvent& finger, int kind);
    void apply_bindings();
    float pad_axis(int axis) const;
    bool pad_button(int button) const;
    int finger_pointer_id(std::int64_t finger, bool create);
    /// Adds pointer motion (drawable pixels, y down) to this frame's look drags.
    void add_look_motion(int pointer, Vec2 pixels, bool always);
    void feed_look(float real_dt);
    Vec2 finger_position(const SDL_TouchFingerEvent& finger) const;

    bool poll_;
    InputBindings bindings_;
    std::array<bool, SDL_NUM_SCANCODES> keys_{};
    std::map<int, Pad> pads_;                           // by joystick instance id
    std::vector<std::pair<std::int64_t, int>> fingers_; // SDL finger id -> pointer id
    int primary_finger_ = -1; // pointer id of the finger acting as the primary pointer
    bool mouse_down_ = false;
    bool right_down_ = false; // the right mouse button: drags turn the camera
    struct LookMotion {
        int pointer;
        bool always;
        Vec2 pixels;
    };
    std::vector<LookMotion> look_motion_; // since the last frame's input pass
    std::vector<PointerLook::Drag> look_drags_;
    std::size_t stale_events_ = 0; // pointer events left untaken at the end of the last frame
    Vec2 pixel_ratio_{1.0f, 1.0f}; // drawable pixels per window point
    std::vector<std::function<void(const SDL_Event&)>> listeners_;
    std::optional<CaptureDevice> capturing_;
    std::optional<std::string> captured_;
    std::function<void(const SDL_Event&)> tap_;
    std::function<void(InputSystem&)> feed_;
};
