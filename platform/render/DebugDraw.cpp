/*
 * Collects coloured line segments in one static list that belongs to a single frame number. Adding
 * or reading lines first compares that number with Time::frame_count() and empties the list when
 * it has moved on, so no caller has to reset it between frames.
 */
#include "platform/render/DebugDraw.h"

#include "platform/core/Time.h"

void DebugDraw::roll_frame() {
    if (frame_ != Time::frame_count()) {
        lines_.clear();
        frame_ = Time::frame_count();
    }
}

// The frame check comes before the size test, so a list filled to k_max_lines in the last frame
// does not block the first line of a new one.
void DebugDraw::line(Vec3 from, Vec3 to, Color color) {
    roll_frame();
    if (lines_.size() < k_max_lines) lines_.push_back(Line{from, to, color});
}

// For each axis, u and v are the other two, and the bits of k pick their signs: k = 0..3 gives
// (-,-), (+,-), (-,+), (+,+). That makes 4 parallel edges per axis, 12 in all. Each edge counts
// towards the line limit on its own, so a box near the limit can lose some edges.
void DebugDraw::box(Vec3 c, Vec3 h, Color color) {
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int k = 0; k < 4; ++k) {
            Vec3 a = c, b = c;
            a[axis] -= h[axis];
            b[axis] += h[axis];
            const float su = (k & 1) ? 1.0f : -1.0f, sv = (k & 2) ? 1.0f : -1.0f;
            a[u] += su * h[u];
            b[u] += su * h[u];
            a[v] += sv * h[v];
            b[v] += sv * h[v];
            line(a, b, color);
        }
    }
}

// The reference is to the live list, so a later line() or clear(), or a call in a new frame,
// changes what the caller sees.
const std::vector<DebugDraw::Line>& DebugDraw::lines() {
    roll_frame();
    return lines_;
}

void DebugDraw::clear() {
    lines_.clear();
}
