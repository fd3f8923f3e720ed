// Named axes and buttons of the on-screen joystick kit, fed by touch controls, keyboard, gamepad
// and scripted play alike; game code reads them by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class VirtualInput {
public:
    /// -1..1; 0 for an axis nobody set.
    static float axis(std::string_view name);
    static void set_axis(std::string_view name, float value);
    /// Held now.
    static bool button(std::string_view name);
    /// Went down in this frame.
    static bool button_down(std::string_view name);
    /// Went up in this frame.
    static bool button_up(std::string_view name);
    /// Presses or releases a button; edges count for the frame in which they happen (or the next
    /// frame when set between frames, before its updates).
    static void set_button(std::string_view name, bool held);
    /// The platform's back key (Android back, Escape on desktop) was pressed.
    static void press_back();
    /// True during the frame in which the back key was pressed.
    static bool back_pressed();
    /// Forgets every axis and button (tests, scene reset of controls).
    static void reset();

private:
    struct Button {
        bool held = false;
        std::int64_t down_frame = -1;
        std::int64_t up_frame = -1;
    };
    static std::int64_t edge_frame();
    static inline std::unordered_map<std::string, float> axes_;
    static inline std::unordered_map<std::string, Button> buttons_;
    static inline std::int64_t back_frame_ = -1;
};
