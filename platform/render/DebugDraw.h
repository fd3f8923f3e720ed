// Lines drawn for one frame only, from anywhere (physics shapes, paths, aim rays). Lines added
// during a frame are drawn at its end and then forgotten; nothing builds up when headless.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

class DebugDraw {
  public:
    struct Line {
        Vec3 from;
        Vec3 to;
        Color color;
    };
    /// A line in world metres for the current frame.
    static void line(Vec3 from, Vec3 to, Color color = Color(1.0f, 0.2f, 0.2f, 1.0f));
    static void ray(Vec3 origin, Vec3 direction, Color color = Color(1.0f, 0.2f, 0.2f, 1.0f)) {
        line(origin, origin + direction, color);
    }
    /// The twelve edges of an axis-aligned box.
    static void box(Vec3 centre, Vec3 half_extents, Color color = Color(0.2f, 1.0f, 0.2f, 1.0f));
    /// Lines of the current frame.
    static const std::vector<Line>& lines();
    static void clear();

    /// At most this many lines a frame; later ones are dropped.
    static constexpr std::size_t k_max_lines = 65536;

  private:
    static void roll_frame();
    static inline std::vector<Line> lines_;
    static inline std::int64_t frame_ = -1;
};
