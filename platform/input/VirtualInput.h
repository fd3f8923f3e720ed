// Named axes and buttons of the on-screen joystick kit, fed by touch controls, keyboard, gamepad
// and scripted play alike; game code reads them by name. Also the back key, the primary pointer,
// raw keys for test aids, menu navigation commands and this frame's pointer events for the UI.
#pragma once

#include "platform/core/Math.h"
#include "platform/input/PointerEvent.h"

#include <cstdint>
#include <string_view>
#include <vector>

/// Who holds a button or moves an axis. Each source keeps its own share, so a key released on
/// the keyboard does not release the same name held on the screen.
enum class InputSource : std::uint8_t { Script = 0, Keyboard, Mouse, Gamepad, Touch, Count };

/// Menu walking commands: arrows / d-pad, Tab / Shift+Tab, Enter / A.
enum class NavCommand : std::uint8_t { Up, Down, Left, Right, Next, Previous, Submit, Count };

class VirtualInput {
  public:
    /// -1..1: the sum of every source's value, clamped; 0 for an axis nobody set.
    static float axis(std::string_view name);
    static void set_axis(std::string_view name, float value, InputSource source = InputSource::Script);
    /// Held now (by any source).
    static bool button(std::string_view name);
    /// Went down in this frame.
    static bool button_down(std::string_view name);
    /// Went up in this frame.
    static bool button_up(std::string_view name);
    /// Presses or releases a button for one source; edges count for the frame in which they
    /// happen (or the next frame when set between frames, before its updates).
    static void set_button(std::string_view name, bool held, InputSource source = InputSource::Script);

    /// The platform's back key (Android back, Escape on desktop) was tapped: pressed and
    /// released in this frame (scripted play).
    static void press_back();
    /// The back key held or let go by a device (the input system).
    static void set_back(bool held, InputSource source);
    /// True during the frame in which the back key was pressed.
    static bool back_pressed();
    /// True during the frame in which the back key was released.
    static bool back_released();
    /// Takes this frame's back-key press and release away from everyone after the caller (a
    /// full-screen ad that handles the key itself).
    static void consume_back();
    /// Whether the pad's B button also counts as the back key (as in every menu and dialog);
    /// the game turns it off while a level is played, where B is an action of its own.
    static void set_pad_cancel_is_back(bool is_back);
    static bool pad_cancel_is_back();

    /// Raw keyboard keys by lower-case key name ("space", "escape", "a"), for test aids.
    static void set_key(std::string_view name, bool held);
    static bool key(std::string_view name);
    static bool key_down(std::string_view name);
    static bool key_up(std::string_view name);

    /// The primary pointer button (left mouse, first finger): held, and its edges this frame.
    static bool pointer_held();
    static bool pointer_down();
    static bool pointer_up();
    /// Last known position of the primary pointer, drawable pixels (y down).
    static Vec2 pointer_position();
    /// Adds a pointer event for the UI of this frame; a primary one also moves the primary
    /// pointer button.
    static void push_pointer(const PointerEvent& event);
    /// Pointer events not yet handled by the UI (cleared once the UI has seen them, and at the
    /// end of every frame by the input system).
    static const std::vector<PointerEvent>& pointer_events();
    static void clear_pointer_events();
    /// Forgets the `count` oldest pointer events (the input system drops events nobody took).
    static void drop_oldest_pointer_events(std::size_t count);

    static void press_nav(NavCommand command);
    /// True during the frame in which the command was given.
    static bool nav_pressed(NavCommand command);
    /// Forgets this frame's navigation commands (what covers the UI handles them itself).
    static void consume_nav();

    /// Called by the input system at the end of each frame: anything set after it counts for
    /// the next frame.
    static void mark_frame_end();
    /// Forgets every axis, button, key and pointer, and the look drags (tests, scene reset of
    /// controls).
    static void reset();
    /// The frame that input given now counts for (this frame, or the next one between frames).
    static std::int64_t input_frame();
};
