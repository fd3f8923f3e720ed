// One pointer (finger or mouse) going down, moving or going up, in drawable pixels.
#pragma once

#include "platform/core/Math.h"

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    /// 0 for the mouse, 1 and up for fingers; stable from down to up.
    int id = 0;
    /// Drawable pixels, origin at the top-left corner, y down.
    Vec2 position{0.0f, 0.0f};
    /// The primary pointer: the left mouse button, or the first finger of a touch.
    bool primary = false;
};
