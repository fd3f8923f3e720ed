// Keeps the streets around a target (the hero) full: it holds `density` driving cars on the lanes
// within `radius` of the target, placing new ones between `min_distance` and `radius` (never under
// the target's nose) and taking away cars that fall behind beyond `radius` plus `margin`, cars
// stuck at a dead end out of the target's sight, and wrecks and free bodies left far behind.
// Cars come from `templates` (each a car with a TrafficDriver); cars taken away while still
// driving wait, inactive, to be placed again, and so do free bodies (hit, thrown) left far
// behind, knocked-down pedestrians, and cars someone else switched off (a death) once nobody has
// brought them back for a while. `spares` cars of each model are cloned once the street is first
// full, for the ones that stop driving near the target.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/TemplateRef.h"
#include "platform/kits/TrafficDriver.h"

#include <vector>

class TrafficWaypoint;

class TrafficSpawner : public Behaviour<TrafficSpawner> {
  public:
    /// Whose surroundings are kept full; unset: the object tagged "Player".
    Ref<GameObject> target;
    /// Car templates, picked at random for each new car.
    std::vector<TemplateRef> templates;
    /// Driving cars kept around the target (see driving_near).
    int density = 20;
    /// Metres around the target that hold the traffic.
    float radius = 110.0f;
    /// New cars appear at least this far from the target, metres.
    float min_distance = 35.0f;
    /// Extra distance beyond `radius` before a car is taken away (no flicker at the edge), metres.
    float margin = 25.0f;
    /// Most cars placed in one frame (spreads a refill over frames).
    int per_frame = 2;
    /// Free road a new car needs ahead and behind on its lane, metres.
    float clearance = 9.0f;
    /// Keeps the pavements full of pedestrians instead of the roads full of cars: places on
    /// pavement lanes only, and a pedestrian someone else switched off (knocked down) waits,
    /// inactive, to be placed again elsewhere rather than being forgotten.
    bool pavement = false;
    /// Seconds of game time a car someone else switched off (a death) stays theirs: whoever did
    /// it may bring it back meanwhile (a respawner placing the dead elsewhere). Still off after
    /// that, the car waits to be placed again, whole. 0 or less: it is left to them for good.
    float reclaim_after = 10.0f;
    /// Inactive cars of each model cloned once the street is first full (level start), to replace the ones
    /// that stop driving near the target (hit, thrown, dead) without cloning during play.
    int spares = 0;
    /// Most cars (or walkers) one spawner keeps on the lanes, and most spares it keeps aside.
    static constexpr int k_max_density = 200;
    static constexpr int k_max_spares = 64;

    /// Cars placed by this spawner and still in the scene (driving or not), in placing order.
    const std::vector<Ref<GameObject>>& cars() const { return cars_; }
    /// How many of them are driving within `radius` + `margin` of the target (the ones it keeps:
    /// a car that drives out beyond `radius` still counts until it is taken away).
    int driving_near() const;
    /// Inactive cars waiting to be placed again.
    std::size_t pooled() const { return pool_.size(); }
    /// Clones made so far (a steady street makes no more once the pool holds enough).
    std::size_t created() const { return created_; }

    static void describe(Describe<TrafficSpawner>& d) {
        // Every car or walker is a body, a collider and a driver each frame: a phone keeps a
        // hundred or so near the player, and a few dozen spares.
        d.field("target", &TrafficSpawner::target)
            .field("templates", &TrafficSpawner::templates, needs<TrafficDriver>, FieldCount{1, 32})
            .field("density", &TrafficSpawner::density, field_range::between(0, k_max_density))
            .field("radius", &TrafficSpawner::radius, field_range::between(1, 1000))
            .field("min_distance", &TrafficSpawner::min_distance, field_range::between(0, 1000))
            .field("margin", &TrafficSpawner::margin, field_range::between(0, 1000))
            .field("per_frame", &TrafficSpawner::per_frame, field_range::between(0, 64))
            .field("clearance", &TrafficSpawner::clearance, field_range::between(0, 100))
            .field("pavement", &TrafficSpawner::pavement)
            .field("reclaim_after", &TrafficSpawner::reclaim_after, field_range::between(0, 3600))
            .field("spares", &TrafficSpawner::spares, field_range::between(0, k_max_spares));
    }

  protected:
    void update() override;

  private:
    GameObject* find_target();
    void recycle(Vec3 centre);
    /// Moves the cars switched off longer than `reclaim_after` into the pool.
    void reclaim();
    bool spawn_one(Vec3 centre);
    /// The spares, cloned once.
    void make_spares();
    bool lane_is_free(const TrafficWaypoint& from, const TrafficWaypoint& to, float distance) const;

    struct Pooled {
        Ref<GameObject> car;
        std::size_t template_index;
    };
    std::vector<Ref<GameObject>> cars_;
    std::vector<std::size_t> car_template_;      // template index of cars_[i]
    std::vector<Ref<TrafficDriver>> car_driver_; // the driver of cars_[i], found once as it is placed
    std::vector<Pooled> pool_;
    struct SwitchedOff {
        Ref<GameObject> car;
        std::size_t template_index;
        double since; // game time it was found switched off
    };
    std::vector<SwitchedOff> off_;             // switched off by someone else, not yet taken back
    std::vector<TrafficWaypoint*> candidates_; // scratch
    std::size_t created_ = 0;
    bool spares_made_ = false;
};
