/*
 * Turns SDL events into the named axes, buttons, pointer events and look drags that the game reads
 * through VirtualInput and PointerLook. begin_frame() takes events from a feed or from SDL's
 * queue, and handle_event() records them as raw device state: keys, pads, mouse buttons, fingers
 * and look motion. Once the events are in, apply_bindings() maps held keys and pads to names, and
 * feed_look() turns the collected motion into a turn rate. end_frame() notes how many pointer
 * events are queued, so that the next begin_frame() can drop them. release_all() clears the held
 * state when the app loses focus or goes to the background.
 */
#include "platform/input/InputSystem.h"

#include "platform/app/App.h"
#include "platform/app/Settings.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/PointerLook.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"

#include <nlohmann/json.hpp>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>

namespace {
// Compared with the value after the dead zone is taken out, so the raw travel must go further:
// with a dead zone of 0.2 a raw 0.6 gives exactly 0.5, and the trigger counts as held just beyond
// that.
constexpr float k_trigger_held = 0.5f;
#ifdef __EMSCRIPTEN__
constexpr bool k_browser = true;
#else
constexpr bool k_browser = false;
#endif

// Codes outside the scancode range are passed over, so a binding cannot index past the array. An
// empty list counts as not held.
bool any_of_keys(const std::array<bool, SDL_NUM_SCANCODES>& keys, const std::vector<int>& codes) {
    for (int c : codes) {
        if (c >= 0 && c < SDL_NUM_SCANCODES && keys[static_cast<std::size_t>(c)]) return true;
    }
    return false;
}
} // namespace

InputSystem::InputSystem(bool poll_devices) : poll_(poll_devices) {
    load_bindings_from_settings();
    load_look_from_settings();
    // Without polling, SDL is left alone here and no controller gets opened; events then arrive
    // through the feed or direct calls.
    if (poll_) {
        // The Android back button arrives as a key instead of ending the app.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        // Keeps SDL from making finger events out of the mouse, which would count one click as
        // both a mouse press and a touch.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }
}

InputSystem::~InputSystem() {
    // Controllers are closed before their subsystem quits. An entry may have none, because a
    // button or axis event creates the entry for a pad that was not opened here.
    for (auto& [id, pad] : pads_) {
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    }
    if (poll_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Replaces the whole binding set but leaves the held keys as they are; the new names take effect
// when apply_bindings() next runs.
void InputSystem::set_bindings(const nlohmann::json& keys, const nlohmann::json& pad) {
    bindings_ = InputBindings::from_settings(keys, pad);
}

void InputSystem::load_bindings_from_settings() {
    set_bindings(Settings::section("keys"), Settings::section("pad"));
}

void InputSystem::load_look_from_settings() {
    // The player's setting scales both devices and is the part that is limited. A setting of 20
    // counts as 10, which with the default touch factor of 1.5 gives 15.
    const float player = std::clamp(Settings::get_float("/look/sensitivity", 1.0f), 0.05f, 10.0f);
    mouse_look_sensitivity = Settings::get_float("/look/mouse_sensitivity", 1.0f) * player;
    touch_look_sensitivity = Settings::get_float("/look/touch_sensitivity", 1.5f) * player;
}

// Arms rebinding and forgets the earlier result. The next fresh press on that device, seen by
// key_event() or pad_button_event(), ends the capture and leaves its SDL name in captured_; Escape
// or a back key or button ends it with no name.
void InputSystem::capture_next(CaptureDevice device) {
    capturing_ = device;
    captured_.reset();
}

void InputSystem::add_event_listener(std::function<void(const SDL_Event&)> listener) {
    listeners_.push_back(std::move(listener));
}

void InputSystem::begin_frame(float real_dt) {
    // Events of the last frame that no UI took are dropped; those given since (between frames)
    // stay for this frame. The UI may run before or after this system in the frame.
    VirtualInput::drop_oldest_pointer_events(stale_events_);
    // Reset so that a second begin_frame() without an end_frame() between them drops nothing more.
    stale_events_ = 0;
    // A feed takes the place of the devices: SDL's queue is not read and the pointer lock is not
    // followed while one is set.
    if (feed_) {
        feed_(*this);
    } else if (poll_) {
        // Positions are drawable pixels, the units the UI lays out and draws in (larger than
        // window points on high-DPI screens).
        if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
            int width = 0, height = 0, pixels_w = 0, pixels_h = 0;
            SDL_GetWindowSize(w, &width, &height);
            SDL_GL_GetDrawableSize(w, &pixels_w, &pixels_h);
            // A window without a size would mean a division by zero, so the last good metrics stay
            // in use.
            if (width > 0 && height > 0 && pixels_w > 0 && pixels_h > 0) {
                set_window_metrics(Vec2(pixels_w, pixels_h), Vec2(static_cast<float>(pixels_w) / width,
                                                                  static_cast<float>(pixels_h) / height));
            }
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // The tap sees each polled event before it is handled; events from a feed do not pass
            // through it.
            if (tap_) tap_(e);
            handle_event(e);
        }
        follow_pointer_lock();
    }
    // Runs after the last event, so the names reflect the state the devices ended up in.
    apply_bindings();
    feed_look(real_dt);
}

// The ratio turns window points into drawable pixels: 1600 pixels across 800 points give 2, and a
// click at x 100 lands at 200.
void InputSystem::set_window_metrics(Vec2 drawable_pixels, Vec2 pixel_ratio) {
    Screen::set_size(drawable_pixels);
    pixel_ratio_ = pixel_ratio;
}

void InputSystem::end_frame() {
    // Events pushed between frames queue up behind these. With three queued now and two arriving
    // before the next frame, begin_frame() drops the three and keeps the two.
    stale_events_ = VirtualInput::pointer_events().size();
    VirtualInput::mark_frame_end();
}

// Device events return from their case and do not reach the listeners. Window, background and quit
// events, and types not handled here, break out of the switch and are passed on.
void InputSystem::handle_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
        key_event(e.key, true);
        return;
    case SDL_KEYUP:
        key_event(e.key, false);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches also arrive as synthetic mouse events; the finger events already count them.
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_RIGHT) right_down_ = down;
        // A button that did not change state is ignored. After release_all() has sent the Up, the
        // real release finds mouse_down_ already false and sends no second one.
        if (e.button.button != SDL_BUTTON_LEFT || down == mouse_down_) return;
        mouse_down_ = down;
        // Pointer 0 is the mouse; fingers count from 1.
        if (down) PointerLook::press(0);
        VirtualInput::push_pointer({down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, 0,
                                    Vec2(e.button.x, e.button.y) * pixel_ratio_, true});
        return;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        // The right button always looks; the left one only on a press off the widgets, which
        // the UI decides when it takes the press.
        // With the pointer locked (a browser page after a click in play) every motion looks.
        if (right_down_ || mouse_down_ || SDL_GetRelativeMouseMode()) {
            add_look_motion(0, Vec2(e.motion.xrel, e.motion.yrel) * pixel_ratio_,
                            right_down_ || SDL_GetRelativeMouseMode());
        }
        if (!mouse_down_) return;
        VirtualInput::push_pointer(
            {PointerEvent::Kind::Move, 0, Vec2(e.motion.x, e.motion.y) * pixel_ratio_, true});
        return;
    case SDL_FINGERDOWN:
        finger_event(e.tfinger, 0);
        return;
    case SDL_FINGERMOTION:
        finger_event(e.tfinger, 1);
        return;
    case SDL_FINGERUP:
        finger_event(e.tfinger, 2);
        return;
    case SDL_CONTROLLERDEVICEADDED:
        if (poll_) {
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                // The added event carries a device index, while later events name the pad by its
                // instance id, so the map is keyed by the instance id.
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))].controller = c;
            }
        }
        return;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(e.cdevice.which);
        if (it == pads_.end()) return;
        // An unplugged pad sends no release, so a back press it was holding is let go here, before
        // its state is erased.
        if (it->second.buttons[SDL_CONTROLLER_BUTTON_BACK] || it->second.buttons[SDL_CONTROLLER_BUTTON_B])
            VirtualInput::set_back(false, InputSource::Gamepad);
        if (it->second.controller) SDL_GameControllerClose(it->second.controller);
        pads_.erase(it);
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        pad_button_event(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        return;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
            // The raw range runs from -32768 to 32767, so full negative travel divides to slightly
            // below -1 and needs the clamp.
            pads_[e.caxis.which].axes[e.caxis.axis] = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
        }
        return;
    case SDL_WINDOWEVENT:
        // A browser tab that is hidden may keep its focus: hiding counts as leaving too.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            (k_browser && e.window.event == SDL_WINDOWEVENT_HIDDEN)) {
            // The release of a key let go in another window may not arrive here, and without this
            // the key would stay held.
            release_all();
            App::notify_focus_lost();
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        // Phones: the app is leaving the screen and may be ended there.
        release_all();
        App::notify_background();
        break;
    case SDL_QUIT:
        App::request_quit();
        break;
    default:
        break;
    }
    for (auto& l : listeners_) l(e);
}

void InputSystem::key_event(const SDL_KeyboardEvent& key, bool down) {
    const SDL_Scancode code = key.keysym.scancode;
    if (code <= SDL_SCANCODE_UNKNOWN || code >= SDL_NUM_SCANCODES) return;
    // SDL repeats the key-down event while a key is held; the old state tells a fresh press from a
    // repeat.
    const bool was = keys_[code];
    // A key already down when capturing began does not count, so the Enter that picked the menu
    // row is not taken as the new binding by its repeats.
    if (down && !was && capturing_ == CaptureDevice::Keyboard) {
        // Caught for rebinding: the press does not play (its release then changes nothing).
        capturing_.reset();
        if (code != SDL_SCANCODE_ESCAPE && code != SDL_SCANCODE_AC_BACK)
            captured_ = SDL_GetScancodeName(code);
        return;
    }
    keys_[code] = down;
    if (was != down) VirtualInput::set_key(SDL_GetScancodeName(code), down);
    if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK) {
        // Sent on a change only, so that key repeat does not press back again and again.
        if (down != was) VirtualInput::set_back(down, InputSource::Keyboard);
    }
    if (!down) return;
    // Menu walking; arrows repeat while held, Enter does not.
    switch (code) {
    case SDL_SCANCODE_UP:
        VirtualInput::press_nav(NavCommand::Up);
        break;
    case SDL_SCANCODE_DOWN:
        VirtualInput::press_nav(NavCommand::Down);
        break;
    case SDL_SCANCODE_LEFT:
        VirtualInput::press_nav(NavCommand::Left);
        break;
    case SDL_SCANCODE_RIGHT:
        VirtualInput::press_nav(NavCommand::Right);
        break;
    case SDL_SCANCODE_TAB:
        VirtualInput::press_nav((key.keysym.mod & KMOD_SHIFT) ? NavCommand::Previous : NavCommand::Next);
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        if (!was) VirtualInput::press_nav(NavCommand::Submit);
        break;
    default:
        break;
    }
}

void InputSystem::pad_button_event(int instance, int button, bool down) {
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
    // Creates the entry if need be, so that events from a feed work without an opened controller.
    Pad& pad = pads_[instance];
    const bool was = pad.buttons[static_cast<std::size_t>(button)];
    if (down && !was && capturing_ == CaptureDevice::Gamepad) {
        capturing_.reset();
        // The pad's back button ends the capture without a name, as Escape does on the keyboard.
        if (button != SDL_CONTROLLER_BUTTON_BACK)
            captured_ = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
        return;
    }
    pad.buttons[static_cast<std::size_t>(button)] = down;
    if (was == down) return;
    // B doubles as back only while VirtualInput says so; otherwise it acts through its bindings
    // alone.
    if (button == SDL_CONTROLLER_BUTTON_BACK ||
        (button == SDL_CONTROLLER_BUTTON_B && VirtualInput::pad_cancel_is_back())) {
        VirtualInput::set_back(down, InputSource::Gamepad);
    }
    if (!down) return;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        VirtualInput::press_nav(NavCommand::Up);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        VirtualInput::press_nav(NavCommand::Down);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        VirtualInput::press_nav(NavCommand::Left);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        VirtualInput::press_nav(NavCommand::Right);
        break;
    case SDL_CONTROLLER_BUTTON_A:
        VirtualInput::press_nav(NavCommand::Submit);
        break;
    default:
        break;
    }
}

// Maps SDL's finger ids, which can be any 64-bit number, to small pointer ids. With fingers 1, 2
// and 3 down, lifting 2 frees that id and the next finger to land gets it.
int InputSystem::finger_pointer_id(std::int64_t finger, bool create) {
    for (const auto& [f, id] : fingers_) {
        if (f == finger) return id;
    }
    if (!create) return -1;
    // The smallest free id from 1 up, so ids stay small and reusable.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& p) { return p.second == id; })) ++id;
    fingers_.emplace_back(finger, id);
    return id;
}

Vec2 InputSystem::finger_position(const SDL_TouchFingerEvent& finger) const {
    // SDL gives finger positions as fractions of the window, so 0.5 on a screen 1080 wide is pixel
    // 540.
    return Vec2(finger.x * Screen::width(), finger.y * Screen::height());
}

void InputSystem::finger_event(const SDL_TouchFingerEvent& finger, int kind) {
    const int id = finger_pointer_id(finger.fingerId, kind == 0);
    // Motion or release of a finger that is not on record, such as one release_all() has already
    // let go, is ignored.
    if (id < 0) return;
    if (kind == 0) {
        // A finger becomes primary only when it lands alone. If the primary lifts while another
        // stays down, nobody inherits the role, and newcomers do not get it until all fingers have
        // left.
        if (primary_finger_ < 0 && fingers_.size() == 1) primary_finger_ = id;
        PointerLook::press(id);
        VirtualInput::push_pointer(
            {PointerEvent::Kind::Down, id, finger_position(finger), id == primary_finger_});
    } else if (kind == 1) {
        // Motion is a fraction of the window too. It is marked as not always looking, unlike a
        // right-button mouse drag.
        add_look_motion(id, Vec2(finger.dx * Screen::width(), finger.dy * Screen::height()), false);
        VirtualInput::push_pointer(
            {PointerEvent::Kind::Move, id, finger_position(finger), id == primary_finger_});
    } else {
        VirtualInput::push_pointer(
            {PointerEvent::Kind::Up, id, finger_position(finger), id == primary_finger_});
        // Cleared after the Up is queued, because that event still has to carry the primary mark.
        if (id == primary_finger_) primary_finger_ = -1;
        std::erase_if(fingers_, [&](const auto& p) { return p.second == id; });
    }
}

// Lets go of everything held and tells VirtualInput, so that nothing stays pressed while the app
// cannot see its releases. Opened controllers stay open; the names bound to keys and pads follow
// when apply_bindings() next runs.
void InputSystem::release_all() {
    for (int c = 0; c < SDL_NUM_SCANCODES; ++c) {
        if (!keys_[static_cast<std::size_t>(c)]) continue;
        // Goes through key_event() so that the key and back releases are reported as for a real
        // key. The event is zeroed apart from the scancode, which is enough for a release.
        SDL_KeyboardEvent up{};
        up.keysym.scancode = static_cast<SDL_Scancode>(c);
        key_event(up, false);
    }
    for (auto& [id, pad] : pads_) {
        if (pad.buttons[SDL_CONTROLLER_BUTTON_BACK] || pad.buttons[SDL_CONTROLLER_BUTTON_B])
            VirtualInput::set_back(false, InputSource::Gamepad);
        pad.buttons.fill(false);
        pad.axes.fill(0.0f);
    }
    // There is no event to give a position for these releases, so they happen where the pointer
    // was last.
    const Vec2 at = VirtualInput::pointer_position();
    if (mouse_down_) VirtualInput::push_pointer({PointerEvent::Kind::Up, 0, at, true});
    mouse_down_ = false;
    for (const auto& [f, id] : fingers_) {
        // Must come before the list and the primary finger are reset, since both are read here.
        VirtualInput::push_pointer({PointerEvent::Kind::Up, id, at, id == primary_finger_});
    }
    fingers_.clear();
    primary_finger_ = -1;
    right_down_ = false;
    // Motion gathered but not yet fed belongs to drags that have just ended.
    look_motion_.clear();
}

void InputSystem::add_look_motion(int pointer, Vec2 pixels, bool always) {
    // Adds up the frame's motion per pointer, so moves of (3,0) and (2,1) become one of (5,1).
    // Motion that always looks is kept apart from motion that does not, even for the same pointer.
    for (LookMotion& m : look_motion_) {
        if (m.pointer == pointer && m.always == always) {
            m.pixels += pixels;
            return;
        }
    }
    look_motion_.push_back(LookMotion{pointer, always, pixels});
}

void InputSystem::feed_look(float real_dt) {
    // A rate, so that the turn follows the distance dragged whatever the frame rate: the
    // pointer's speed in screen sides per second times the sensitivity. The frame counts as
    // long as game time lets it (a stall does not spread the drag thin).
    float dt = real_dt;
    if (const Engine* engine = Engine::current()) dt = std::min(dt, engine->max_frame_time);
    // Written so that zero, negative and NaN times all fall back to a sixtieth of a second; zero
    // would divide by zero below.
    if (!(dt > 0.0f)) dt = 1.0f / 60.0f;
    const float side = std::min(Screen::width(), Screen::height());
    // With a shorter side of 1000 pixels, 100 pixels in 0.02 s make a rate of 5, and so do 50
    // pixels in 0.01 s, before sensitivity is applied.
    const float per_pixel = side > 0.0f ? 1.0f / (side * dt) : 0.0f;
    look_drags_.clear();
    for (const LookMotion& m : look_motion_) {
        const float k = per_pixel * (m.pointer == 0 ? mouse_look_sensitivity : touch_look_sensitivity);
        // Screen y grows downwards; the look axis is positive upwards.
        look_drags_.push_back(PointerLook::Drag{m.pointer, Vec2(m.pixels.x, -m.pixels.y) * k, m.always});
    }
    look_motion_.clear();
    // Called even with an empty list, so that last frame's drags do not linger once motion stops.
    PointerLook::set_drags(look_drags_);
}

// Takes the pad pushed furthest, then stretches what lies beyond the dead zone back to the full
// range. With a dead zone of 0.2, a raw 0.6 gives 0.5 and 1 stays 1, so the value grows from zero
// at the edge without a jump. The axis is used as an index and must not be -1; the dead zone must
// be below 1.
float InputSystem::pad_axis(int axis) const {
    float best = 0.0f;
    for (const auto& [id, pad] : pads_) {
        const float v = pad.axes[static_cast<std::size_t>(axis)];
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    const float mag = std::fabs(best);
    if (mag < pad_dead_zone) return 0.0f;
    return std::copysign((mag - pad_dead_zone) / (1.0f - pad_dead_zone), best);
}

bool InputSystem::pad_button(int button) const {
    for (const auto& [id, pad] : pads_) {
        if (pad.buttons[static_cast<std::size_t>(button)]) return true;
    }
    return false;
}

// Each bound name is set on every call, also to zero or false, which is how a release gets
// through. Keyboard and gamepad report under their own source, so neither overwrites the other in
// this call.
void InputSystem::apply_bindings() {
    for (const auto& a : bindings_.key_axes) {
        // Holding both directions cancels out to 0.
        const float v =
            (any_of_keys(keys_, a.positive) ? 1.0f : 0.0f) - (any_of_keys(keys_, a.negative) ? 1.0f : 0.0f);
        VirtualInput::set_axis(a.name, v, InputSource::Keyboard);
    }
    for (const auto& b : bindings_.key_buttons) {
        VirtualInput::set_button(b.name, any_of_keys(keys_, b.keys), InputSource::Keyboard);
    }
    for (const auto& a : bindings_.pad_axes) {
        float v = a.axis >= 0 ? pad_axis(a.axis) : 0.0f;
        // Inverting comes before the buttons are added, so it turns the stick only: a raw -1
        // becomes 1, and a positive button still adds 1.
        if (a.invert) v = -v;
        for (int b : a.positive) v += pad_button(b) ? 1.0f : 0.0f;
        for (int b : a.negative) v -= pad_button(b) ? 1.0f : 0.0f;
        // Stick and buttons add up, so 0.7 with a positive button makes 1.7 and is cut to 1.
        VirtualInput::set_axis(a.name, std::clamp(v, -1.0f, 1.0f), InputSource::Gamepad);
    }
    for (const auto& b : bindings_.pad_buttons) {
        bool held = false;
        for (int x : b.buttons) held = held || pad_button(x);
        for (int x : b.axes) held = held || pad_axis(x) > k_trigger_held;
        VirtualInput::set_button(b.name, held, InputSource::Gamepad);
    }
}

// Does nothing outside a browser build. It runs after the frame's events, so a change of mode
// affects motion handled from the next frame on.
void InputSystem::follow_pointer_lock() {
#ifdef __EMSCRIPTEN__
    // The page locks the pointer on a click in play; SDL reports relative motion only in its
    // relative mode, which follows the lock here. A frozen game (a dialog, the pause) lets the
    // pointer go so that the player can reach the buttons.
    EmscriptenPointerlockChangeEvent status{};
    const bool locked =
        emscripten_get_pointerlock_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isActive;
    // Tested first, so that a lock still reported while the game is frozen does not switch
    // relative mode back on.
    if (locked && Time::time_scale() == 0.0f) {
        emscripten_exit_pointerlock();
        SDL_SetRelativeMouseMode(SDL_FALSE);
    } else if (locked != static_cast<bool>(SDL_GetRelativeMouseMode())) {
        // Switched only when SDL's mode and the page's lock differ, which also turns the mode off
        // once the browser itself has ended the lock.
        SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    }
#endif
}
