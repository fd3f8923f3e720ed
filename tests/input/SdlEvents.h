// SDL events as a device would send them, for feeding the input pass in tests.
#pragma once

#include <SDL.h>

namespace sdl_events {

inline SDL_Event key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

inline SDL_Event mouse_button(Uint32 type, Uint8 button, Uint32 which = 0, int x = 500, int y = 250) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

/// A left-button event SDL copies from a touch.
inline SDL_Event mouse_from_touch(Uint32 type, int x, int y) {
    return mouse_button(type, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID, x, y);
}

inline SDL_Event mouse_motion(int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = 500 + dx;
    e.motion.y = 250 + dy;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

/// A finger event; x, y and the motion dx, dy are fractions of the screen.
inline SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0.0f, float dy = 0.0f) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    return e;
}

/// A stick or trigger of the pad with joystick instance id `which`.
inline SDL_Event pad_axis(SDL_GameControllerAxis axis, Sint16 value, SDL_JoystickID which) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = which;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

} // namespace sdl_events
