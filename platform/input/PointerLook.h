// Camera look from pointer drags: the input system reports how far each pointer moved in the
// frame, the UI reports which presses landed on a widget, and the drags that did not start on a
// widget feed the look axes ("Mouse X", "Mouse Y") as the Mouse and Touch sources.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

class PointerLook {
  public:
    /// The look axes: turn rates -1..1, x to the right, y up.
    static constexpr const char* k_axis_x = "Mouse X";
    static constexpr const char* k_axis_y = "Mouse Y";

    /// One pointer's motion over the frame, already turned into a look rate (unclamped).
    struct Drag {
        /// PointerEvent id: 0 the mouse, 1 and up fingers.
        int pointer = 0;
        Vec2 rate{0.0f};
        /// Counts even when the press was on a widget (mouse motion with the right button held,
        /// which never presses widgets).
        bool always = false;
    };

    /// A new press of `pointer` (the input system, as the press happens): a look drag until the
    /// UI says it landed on a widget.
    static void press(int pointer);
    /// Whether the current press of `pointer` landed on a widget (the UI, for each press it
    /// handles). Changing it re-feeds the axes for this frame.
    static void set_on_widget(int pointer, bool on_widget);
    static bool on_widget(int pointer);

    /// Replaces this frame's drags and feeds the axes: the mouse's drags plus the drag of the
    /// earliest pressed finger that is free of widgets. Other fingers do not add to it, so two
    /// fingers dragging turn no faster than one. An empty list sets both axes to 0.
    static void set_drags(const std::vector<Drag>& drags);

    /// Forgets every press and drag (tests; VirtualInput::reset calls it).
    static void reset();

  private:
    struct Press {
        int pointer;
        std::uint64_t serial; // order of presses, to find the earliest finger
        bool on_widget;
    };
    static Press* find(int pointer);
    static void apply();

    static inline std::vector<Press> presses_;
    static inline std::vector<Drag> drags_;
    static inline std::uint64_t next_serial_ = 0;
};
