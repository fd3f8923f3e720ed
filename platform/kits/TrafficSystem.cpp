#include "platform/kits/TrafficSystem.h"

#include "platform/core/GameObject.h"
#include "platform/kits/TrafficDriver.h"
#include "platform/kits/TrafficWaypoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

void TrafficSystem::add(TrafficWaypoint& w) {
    if (std::find(waypoints_.begin(), waypoints_.end(), &w) == waypoints_.end()) waypoints_.push_back(&w);
    // Room for the drivers heading for it, as the level loads rather than as the first cars arrive.
    w.arriving_.reserve(k_arriving_room);
    ++version_;
}

void TrafficSystem::remove(TrafficWaypoint& w) {
    waypoints_.erase(std::remove(waypoints_.begin(), waypoints_.end(), &w), waypoints_.end());
    ++version_;
    // Drivers heading for or coming from it find a new lane on their next step.
    for (TrafficDriver* d : drivers_) d->forget_waypoint(w);
}

void TrafficSystem::add(TrafficDriver& d) {
    if (std::find(drivers_.begin(), drivers_.end(), &d) == drivers_.end()) drivers_.push_back(&d);
    grid_fresh_ = false;
}

void TrafficSystem::remove(TrafficDriver& d) {
    drivers_.erase(std::remove(drivers_.begin(), drivers_.end(), &d), drivers_.end());
    grid_fresh_ = false;
}

bool TrafficSystem::has(const TrafficWaypoint& w) const {
    return std::find(waypoints_.begin(), waypoints_.end(), &w) != waypoints_.end();
}

const std::vector<TrafficDriver*>& TrafficSystem::heading_for(const TrafficWaypoint& w) {
    return w.arriving_;
}

void TrafficSystem::lane_changed(TrafficDriver& d, TrafficWaypoint* old_to, TrafficWaypoint* to) {
    if (old_to == to) return;
    if (old_to) {
        auto& list = old_to->arriving_;
        if (auto it = std::find(list.begin(), list.end(), &d); it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }
    if (to) to->arriving_.push_back(&d);
}

void TrafficSystem::physics_step(Scene& /*scene*/, float /*step*/) {
    grid_fresh_ = false;
}

void TrafficSystem::end_frame(Scene& /*scene*/) {
    grid_fresh_ = false;
}

int TrafficSystem::cell_of(float v) {
    // Far beyond any city: clamped into the outermost cells, which the search still reaches.
    float c = std::floor(v / k_grid_cell);
    if (!(c == c)) c = 0.0f; // not a number: such a place is near nothing
    return static_cast<int>(std::clamp(c, -30000.0f, 30000.0f));
}

std::uint32_t TrafficSystem::cell_key(int x, int z) {
    return (static_cast<std::uint32_t>(x + 32768) << 16) | static_cast<std::uint32_t>(z + 32768);
}

void TrafficSystem::gather_grid() const {
    grid_.clear();
    for (TrafficDriver* d : drivers_) {
        const Vec3 p = d->transform().position();
        grid_.push_back(Cell{cell_key(cell_of(p.x), cell_of(p.z)), d});
    }
    std::sort(grid_.begin(), grid_.end());
    grid_fresh_ = true;
}

// Zeroes each point first and then adds one per exit, so a point that two others lead to ends at
// 2. The passes must stay separate, or a later zeroing would wipe counts already added.
void TrafficSystem::refresh() const {
    if (counted_version_ == version_) return;
    for (TrafficWaypoint* w : waypoints_) w->incoming_ = 0;
    for (TrafficWaypoint* w : waypoints_) {
        for (TrafficWaypoint* e : w->exits()) ++e->incoming_;
    }
    counted_version_ = version_;
}

LanePlace TrafficSystem::nearest_lane(Vec3 position, Vec3 heading, bool pavement) const {
    LanePlace best;
    float best_d2 = std::numeric_limits<float>::max();
    const Vec3 h(heading.x, 0.0f, heading.z);
    for (TrafficWaypoint* w : waypoints_) {
        if (w->pavement != pavement) continue;
        const Vec3 a = w->position();
        for (TrafficWaypoint* e : w->exits()) {
            const Vec3 seg = e->position() - a;
            const float len2 = glm::dot(seg, seg);
            if (len2 < 1e-6f) continue;
            // Both vectors are flattened, so slopes do not matter. A lane at right angles gives 0
            // and is refused; a zero heading skips the test.
            if (glm::dot(h, h) > 1e-6f && glm::dot(Vec3(seg.x, 0.0f, seg.z), h) <= 0.0f) continue;
            // t is the share of the segment covered: on a 10 m lane, a position beside metre 4
            // gives 0.4 and a distance of 4, and one past the end is held at 1.
            const float t = std::clamp(glm::dot(position - a, seg) / len2, 0.0f, 1.0f);
            const Vec3 p = a + seg * t;
            const float d2 = glm::dot(position - p, position - p);
            if (d2 < best_d2) {
                best_d2 = d2;
                best = LanePlace{w, e, t * std::sqrt(len2)};
            }
        }
    }
    return best;
}

std::vector<std::string> TrafficSystem::check(const std::vector<TrafficWaypoint*>& waypoints) {
    std::vector<std::string> out;
    for (const TrafficWaypoint* w : waypoints) {
        const std::string where = "lane point '" + w->game_object().path() + "'";
        int exits = 0;
        for (const Ref<GameObject>& n : w->next) {
            const GameObject* g = n.try_get();
            const TrafficWaypoint* e = g ? g->get_component<TrafficWaypoint>() : nullptr;
            if (!e) {
                out.push_back(where + ": an exit is not a lane point");
                continue;
            }
            if (e == w) {
                out.push_back(where + ": leads to itself");
                continue;
            }
            const Vec3 d = e->position() - w->position();
            if (glm::dot(d, d) < 1e-4f) {
                out.push_back(where + ": the segment to '" + g->path() + "' has no length");
                continue;
            }
            // Faulty entries never get here, so a point with nothing but faulty exits is also
            // reported below unless it is marked dead_end.
            ++exits;
        }
        if (exits == 0 && !w->dead_end)
            out.push_back(where + ": the lane ends here but is not marked dead_end");
    }
    return out;
}
