/*
 * Resolves a widget's anchors, pivot, offset and size against its parent's rectangle, in canvas
 * units with y up.
 */
#include "platform/ui/UiRect.h"

void UiRect::place(Vec2 parent_min, Vec2 parent_size, Vec2& out_min, Vec2& out_size) const {
    const Vec2 a_min = parent_min + anchor_min * parent_size;
    const Vec2 a_max = parent_min + anchor_max * parent_size;
    // Anchors 0 and 1 in a parent 400 wide with size -20 give 380; anchors that meet give `size`
    // itself.
    out_size = (a_max - a_min) + size;
    const Vec3 local = transform().local_position();
    const Vec2 pivot_at = a_min + (a_max - a_min) * pivot + position + Vec2(local.x, local.y);
    out_min = pivot_at - pivot * out_size;
}
