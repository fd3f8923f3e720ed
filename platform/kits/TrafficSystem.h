// The scene's road network: every active TrafficWaypoint and TrafficDriver registers here. It
// answers which lanes meet where (for junction slowing and the lane check) and who drives on
// which segment (for keeping a gap to the car ahead), without any per-frame scan of the scene.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/SceneExtension.h"

#include <cstdint>
#include <string>
#include <vector>

class Scene;
class TrafficDriver;
class TrafficWaypoint;

/// A point on a lane segment `from` -> `to`, `distance` metres from `from`.
struct LanePlace {
    TrafficWaypoint* from = nullptr;
    TrafficWaypoint* to = nullptr;
    float distance = 0.0f;
    explicit operator bool() const { return from && to; }
};

class TrafficSystem : public SceneExtension {
  public:
    ProfileSection profile_section() const override { return ProfileSection::Scripts; }
    explicit TrafficSystem(Scene& /*scene*/) {}

    const std::vector<TrafficWaypoint*>& waypoints() const { return waypoints_; }
    const std::vector<TrafficDriver*>& drivers() const { return drivers_; }
    /// Bumped whenever a waypoint joins or leaves: cached exit lists compare against it.
    std::uint64_t version() const { return version_; }

    /// The segment nearest to `position` whose direction points along `heading` (less than 90
    /// degrees apart; any direction when `heading` is zero), among the road lanes or, with
    /// `pavement`, the pavement lanes. An empty place when there is none.
    LanePlace nearest_lane(Vec3 position, Vec3 heading = Vec3(0.0f), bool pavement = false) const;

    /// A danger at `at` (a blast, a giant's blow): the people walking the pavements within
    /// `radius` metres run from it for `seconds`.
    void alarm(Vec3 at, float radius, float seconds);

    /// The faults a level designer must fix, one line each: a lane that ends without being marked
    /// `dead_end`, an exit that is no waypoint, a segment of zero length, a point leading to
    /// itself. Empty for a sound network.
    static std::vector<std::string> check(const std::vector<TrafficWaypoint*>& waypoints);
    std::vector<std::string> check() const { return check(waypoints_); }

    // Registration, from the components' enable and disable hooks.
    void add(TrafficWaypoint& w);
    void remove(TrafficWaypoint& w);
    void add(TrafficDriver& d);
    void remove(TrafficDriver& d);
    /// Recounts the lanes joining each waypoint when the network changed.
    void refresh() const;

  private:
    std::vector<TrafficWaypoint*> waypoints_;
    std::vector<TrafficDriver*> drivers_;
    std::uint64_t version_ = 1;
    mutable std::uint64_t counted_version_ = 0;
};
