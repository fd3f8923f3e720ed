// The scene's road network: every active TrafficWaypoint and TrafficDriver registers here. It
// answers which lanes meet where (for junction slowing and the lane check) and who drives on
// which segment (for keeping a gap to the car ahead), without any per-frame scan of the scene.
// Drivers are found by lane (who heads for a waypoint) and by place (a flat grid of the drivers'
// positions, refreshed once per physics step), so a driver's gap search looks at its neighbours
// rather than at every car in the city.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/SceneExtension.h"

#include <algorithm>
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
    /// After each step's hooks and after each frame's: the drivers have moved (the step, the
    /// frame's scripts and animation), so the grid is gathered again when next asked.
    void physics_step(Scene& scene, float step) override;
    void end_frame(Scene& scene) override;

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

    /// Whether `w` is one of the registered (active) waypoints.
    bool has(const TrafficWaypoint& w) const;
    /// The registered drivers whose current segment ends at `w` (any kind), in no set order.
    static const std::vector<TrafficDriver*>& heading_for(const TrafficWaypoint& w);
    /// A registered driver's segment now ends at `to` instead of `from_to` (either may be null):
    /// the lane index follows.
    static void lane_changed(TrafficDriver& d, TrafficWaypoint* old_to, TrafficWaypoint* to);
    /// A driver was placed somewhere new: the grid is gathered again when next asked.
    void moved() { grid_fresh_ = false; }
    /// Calls `f(driver)` for every registered driver whose flat distance from `centre` may be
    /// below `radius` metres (a superset: callers test the distance themselves), in no set order.
    template <class F> void for_each_near(Vec3 centre, float radius, F&& f) const;

  private:
    // The grid: drivers sorted by the cell their position fell in when it was gathered. Cars
    // move between gatherings only within one phase of a step (a few metres at the most): the
    // search widens by `k_grid_slack` for that.
    static constexpr std::size_t k_arriving_room = 8; // drivers heading for one point, reserved
    static constexpr float k_grid_cell = 32.0f;
    static constexpr float k_grid_slack = 5.0f;
    struct Cell {
        std::uint32_t key;
        TrafficDriver* driver;
        bool operator<(const Cell& o) const { return key < o.key; }
    };
    static std::uint32_t cell_key(int x, int z);
    static int cell_of(float v);
    void gather_grid() const;

    mutable std::vector<Cell> grid_;
    mutable bool grid_fresh_ = false;

    std::vector<TrafficWaypoint*> waypoints_;
    std::vector<TrafficDriver*> drivers_;
    std::uint64_t version_ = 1;
    mutable std::uint64_t counted_version_ = 0;
};

template <class F> void TrafficSystem::for_each_near(Vec3 centre, float radius, F&& f) const {
    if (!grid_fresh_) gather_grid();
    const float r = radius + k_grid_slack;
    const int x0 = cell_of(centre.x - r), x1 = cell_of(centre.x + r);
    const int z0 = cell_of(centre.z - r), z1 = cell_of(centre.z + r);
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) {
            const std::uint32_t key = cell_key(x, z);
            auto it = std::lower_bound(grid_.begin(), grid_.end(), Cell{key, nullptr});
            for (; it != grid_.end() && it->key == key; ++it) f(it->driver);
        }
    }
}
