// One point of a road lane. Lanes are one-way: a car drives from this point towards one of the
// points in `next`; several entries make a junction where each car picks one exit. A point with
// no exit ends its lane: it must be marked `dead_end` (a map edge where cars are taken away),
// otherwise the lane checker reports it.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <vector>

class TrafficDriver;

class TrafficWaypoint : public Behaviour<TrafficWaypoint> {
  public:
    /// The points a car may drive to from here (one-way), each an object with a TrafficWaypoint.
    std::vector<Ref<GameObject>> next;
    /// Speed limit on the segments leaving this point, m/s; 0 = the driver's own cruise speed.
    float speed = 0.0f;
    /// Cars slow down before this point even when it is no junction (a crossing, a sharp bend).
    bool junction = false;
    /// The lane ends here on purpose; drivers stop at it and the spawner recycles their cars.
    bool dead_end = false;
    /// A point of a pavement lane: pedestrians walk these lanes, cars never drive them (and the
    /// other way round); drivers and spawners keep to their own kind.
    bool pavement = false;

    /// The waypoint components of `next` that still exist and are active, in order.
    const std::vector<TrafficWaypoint*>& exits() const;
    /// Number of waypoints whose `next` names this one (kept by the TrafficSystem).
    int incoming() const { return incoming_; }
    /// Whether a car arriving here must slow down: more than one exit, more than one lane
    /// joining, or marked `junction`.
    bool is_junction() const;
    Vec3 position() const { return transform().position(); }

    static void describe(Describe<TrafficWaypoint>& d) {
        d.field("next", &TrafficWaypoint::next)
            .field("speed", &TrafficWaypoint::speed, field_range::between(0, 100))
            .field("junction", &TrafficWaypoint::junction)
            .field("dead_end", &TrafficWaypoint::dead_end)
            .field("pavement", &TrafficWaypoint::pavement);
    }

  protected:
    void on_enable() override;
    void on_disable() override;

  private:
    friend class TrafficSystem;
    mutable std::vector<TrafficWaypoint*> exits_;
    mutable std::uint64_t exits_version_ = ~0ull;
    int incoming_ = 0;
    std::vector<TrafficDriver*> arriving_; // registered drivers whose segment ends here
};
