// The traffic AI on a car (or, later, a pedestrian): follows its lane from waypoint to waypoint,
// picks an exit at each junction, keeps a gap to whoever drives ahead on the same lane, slows for
// junctions and stops at a dead end. Each physics step it reports steering, brake and throttle to
// a listener on its object (SimpleCar drives a car body with them) and asks it for the speed.
//
// The driver gives the car up to physics when it is hit (the body's velocity leaves what the
// listener gave it), grabbed (made kinematic or given a parent), flipped, or told to (`let_go`).
// After that the car is a free body: the driver never takes it back until it is placed on a
// lane again (the spawner's respawn).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/kits/TrafficSystem.h"

#include <functional>
#include <string>

class Rigidbody;
class TrafficAiListener;
class TrafficWaypoint;

class TrafficDriver : public Behaviour<TrafficDriver> {
  public:
    /// Speed on open road, m/s (a waypoint's own `speed` limits the segments leaving it).
    float cruise_speed = 11.0f;
    /// Speed when arriving at a junction, m/s.
    float junction_speed = 4.0f;
    /// Distance before a junction where slowing starts, metres.
    float slow_distance = 18.0f;
    /// Bumper-to-bumper gap kept to the car ahead when standing, metres.
    float min_gap = 2.5f;
    /// Further gap per m/s of own speed, seconds (the time gap).
    float time_gap = 1.0f;
    /// Own length, bumper to bumper, metres (others' gaps are measured to it too).
    float length = 4.4f;
    /// How far ahead along the lane the steering aims, metres.
    float lookahead = 7.0f;
    /// Wheel angle that counts as full steering (1), degrees.
    float max_steer_angle = 35.0f;
    /// A velocity change this large (m/s) that the listener did not make counts as a hit.
    float hit_speed_change = 2.5f;
    /// Tilt from upright past which the car counts as flipped, degrees.
    float flip_angle = 70.0f;
    /// Layers on which bodies that are not traffic (the hero, a wreck, a pedestrian's body) stop
    /// the car when they stand in its way; 0 = look for none. Static scenery never counts.
    int obstacle_mask = -1;
    /// The lane to start on: the segment from this waypoint; unset: the nearest lane heading the
    /// car's way.
    Ref<GameObject> start_waypoint;
    /// Walks the pavement lanes (a pedestrian) instead of driving the road lanes; drivers of the
    /// other kind are not kept a gap to.
    bool pavement = false;
    /// Seconds a car may stand held up by others (a queue at a merge, two cars waiting for each
    /// other at a crossing) before it gives way: it then drives on, minding only what is ahead on
    /// its own lane, for `give_way_time` seconds. 0: never.
    float give_way_after = 5.0f;
    float give_way_time = 2.5f;
    /// A person walking a pavement lane runs from a danger raised nearby (TrafficSystem::alarm) at
    /// this many times the lane's speed, turning onto a lane that leads away when it faced it.
    float flee_speed_factor = 2.5f;

    /// Whether the driver is giving way now (driving on through a hold-up), or fleeing.
    bool giving_way() const { return giving_way_left_ > 0.0f; }
    bool fleeing() const { return flee_left_ > 0.0f; }
    /// Runs from `from` for `seconds` (a pavement driver; a road driver ignores it).
    void flee(Vec3 from, float seconds);

    /// Stops driving for good (until `place`): the body is left to physics. Callable by name.
    void let_go();
    bool is_driving() const { return driving_; }
    /// Why the driver let go: "", "told", "hit", "grabbed", "flipped".
    const std::string& let_go_reason() const { return reason_; }

    /// Puts the car on segment `from` -> `to`, `distance` metres along it, facing along the
    /// lane, at rest, and drives again. `to` must be one of `from`'s exits.
    void place(TrafficWaypoint& from, TrafficWaypoint& to, float distance);
    /// The current lane place (the last one driven on after letting go).
    LanePlace lane() const { return LanePlace{from_, to_, progress_}; }
    /// The exit chosen at the end of the current segment (null at a dead end).
    TrafficWaypoint* next_exit() const { return after_; }
    /// Standing at a dead end.
    bool at_dead_end() const;
    /// Gap to the car ahead on the lane, bumper to bumper, metres (a large number when none).
    float gap_ahead() const { return gap_; }
    /// The speed the driver aims at this step, m/s.
    float target_speed() const { return target_speed_; }
    /// The last decision.
    float steering() const { return steering_; }
    float brake() const { return brake_; }
    float throttle() const { return throttle_; }
    bool is_upside_down() const;

    /// Explicit callbacks (a pedestrian registers its own); they take the place of a listener
    /// component.
    void set_ai_update(std::function<void(float, float, float, bool)> update) { update_ = std::move(update); }
    void set_speed_query(std::function<void(float&)> query) { speed_query_ = std::move(query); }

    static void describe(Describe<TrafficDriver>& d) {
        MH_FIELDS(d, cruise_speed, junction_speed, slow_distance, min_gap, time_gap, length, lookahead,
                  max_steer_angle, hit_speed_change, flip_angle, obstacle_mask, start_waypoint, pavement,
                  give_way_after, give_way_time, flee_speed_factor);
        MH_METHODS(d, let_go);
    }

    /// The system tells a driver that a waypoint went away.
    void forget_waypoint(const TrafficWaypoint& w);

  protected:
    void on_enable() override;
    void on_disable() override;
    void start() override;
    void fixed_update() override;
    void on_transform_parent_changed() override;

  private:
    /// Every change of the current segment goes through here, so the lane index stays true.
    void set_segment(TrafficWaypoint* from, TrafficWaypoint* to);
    /// The gap to one other driver (`k_no_gap`-large when it is not in the way).
    float gap_to(const TrafficDriver& o, Vec3 position, const Quat& to_local, float remaining) const;
    void find_lane();
    void choose_exit();
    /// Moves along the lane to the segment holding `position`; false when the lane is lost.
    bool follow(Vec3 position);
    Vec3 point_ahead(float distance) const;
    float find_gap() const;
    /// Gap to the nearest body in the way that is no driving traffic (a sphere swept ahead).
    float sense_obstacle() const;
    /// The gap to keep after a hold-up of `give_way_after` seconds: only to what is ahead on the
    /// car's own segment and the one it turns into, while it gives way; `gap` otherwise.
    float give_way(float gap, float target, float dt);
    /// The lane's speed raised while fleeing, and a turn away from the danger once.
    float flee_speed(float limit, float dt);
    float current_speed(const Rigidbody* body) const;
    void report(float steering, float brake, float throttle, bool upside_down);
    void give_up(const char* reason);
    TrafficAiListener* listener() const;

    TrafficWaypoint* from_ = nullptr;
    TrafficWaypoint* to_ = nullptr;
    TrafficWaypoint* after_ = nullptr;
    float progress_ = 0.0f;
    float segment_length_ = 0.0f;
    bool driving_ = true;
    bool lane_sought_ = false;
    std::string reason_;
    Vec3 expected_velocity_{0.0f};
    bool has_expected_ = false;
    float gap_ = 1e9f;
    float held_for_ = 0.0f;        // seconds held up by others in a row
    float giving_way_left_ = 0.0f; // seconds of giving way left
    float flee_left_ = 0.0f;       // seconds of running left
    Vec3 flee_from_{0.0f};
    bool flee_turned_ = false;
    float obstacle_gap_ = 1e9f;
    int sense_step_ = 0; // the sweep runs every few steps, staggered among the drivers
    float target_speed_ = 0.0f;
    float steering_ = 0.0f, brake_ = 0.0f, throttle_ = 0.0f;
    std::function<void(float, float, float, bool)> update_;
    std::function<void(float&)> speed_query_;
    Transform* road_parent_ = nullptr; // the parent it drives under (a scene's group), if any
    bool listed_ = false;              // in the system's lane index (registered)
};
