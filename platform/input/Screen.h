// The size of the game's screen in drawable pixels, shared by input (pointer positions) and UI
// (layout). The input system sets it from the window; headless runs and tests set it themselves.
#pragma once

#include "platform/core/Math.h"

class Screen {
  public:
    /// Drawable size in pixels (the units of pointer positions).
    static Vec2 size() { return size_; }
    static void set_size(Vec2 size) { size_ = size; }
    static float width() { return size_.x; }
    static float height() { return size_.y; }

  private:
    static inline Vec2 size_{1280.0f, 720.0f};
};
