/*
 * Clamps the marker's local x and y each frame for OriginTransform: an x of 1200 becomes 993.
 */
#include "hero/CrosshairMovment.h"

#include <algorithm>

void CrosshairMovment::update() {
    const Vec3 local = transform().local_position();
    movementx = std::clamp(local.x, k_min_x, k_max_x);
    movementy = std::clamp(local.y, k_min_y, k_max_y);
    OriginTransform->transform().set_local_position(Vec3(movementx, movementy, local.z));
}
