/*
 * Keeps one list of enabled markers across scenes, which markers_in filters by scene address into
 * a new vector.
 */
#include "platform/kits/MinimapMarker.h"

#include "platform/core/Scene.h"

#include <algorithm>

void MinimapMarker::on_enable() {
    // A marker listed twice would be drawn twice.
    if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) enabled_.push_back(this);
}

void MinimapMarker::on_disable() {
    enabled_.erase(std::remove(enabled_.begin(), enabled_.end(), this), enabled_.end());
}

std::vector<MinimapMarker*> MinimapMarker::markers_in(const Scene& scene) {
    std::vector<MinimapMarker*> out;
    for (MinimapMarker* m : enabled_) {
        if (&m->scene() == &scene) out.push_back(m);
    }
    return out;
}
