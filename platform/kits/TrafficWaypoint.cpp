/*
 * Registers each enabled waypoint with the scene's TrafficSystem and turns `next` into a cached
 * list of usable exits, rebuilt when the system's version differs from the one it was made for.
 */
#include "platform/kits/TrafficWaypoint.h"

#include "platform/core/Scene.h"
#include "platform/kits/TrafficSystem.h"

void TrafficWaypoint::on_enable() {
    scene().extension<TrafficSystem>().add(*this);
}

void TrafficWaypoint::on_disable() {
    if (TrafficSystem* s = scene().find_extension<TrafficSystem>()) s->remove(*this);
}

const std::vector<TrafficWaypoint*>& TrafficWaypoint::exits() const {
    const TrafficSystem* s = scene().find_extension<TrafficSystem>();
    const std::uint64_t v = s ? s->version() : 0;
    // exits_version_ starts at ~0, so the first call builds the list.
    if (v != exits_version_) {
        exits_.clear();
        for (const Ref<GameObject>& n : next) {
            GameObject* g = n.try_get();
            if (!g || !g->active_in_hierarchy()) continue;
            if (auto* w = g->get_component<TrafficWaypoint>(); w && w->enabled() && w != this)
                exits_.push_back(w);
        }
        exits_version_ = v;
    }
    return exits_;
}

bool TrafficWaypoint::is_junction() const {
    if (junction) return true;
    // incoming_ is only as fresh as the last refresh, so this must come before it is read below.
    if (const TrafficSystem* s = scene().find_extension<TrafficSystem>()) s->refresh();
    return exits().size() > 1 || incoming_ > 1;
}
