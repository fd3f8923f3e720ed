// A coloured line segment in world space, for the renderer's debug overlay.
#pragma once

#include "platform/core/Math.h"

struct DebugLine {
    Vec3 start{0.0f};
    Vec3 end{0.0f};
    /// RGBA, each 0..1.
    Color color{1.0f};
};
