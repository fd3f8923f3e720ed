#include "platform/kits/TrafficSpawner.h"

#include "platform/app/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/SimpleCar.h"
#include "platform/kits/TrafficDriver.h"
#include "platform/kits/TrafficSystem.h"
#include "platform/kits/TrafficWaypoint.h"

#include <algorithm>

namespace {
float flat_distance(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.z * d.z);
}
} // namespace

GameObject* TrafficSpawner::find_target() {
    if (GameObject* t = target.try_get()) return t;
    if (GameObject* p = scene().find_with_tag("Player")) {
        target = Ref<GameObject>(p);
        return p;
    }
    return nullptr;
}

int TrafficSpawner::driving_near() const {
    const GameObject* t = target.try_get();
    if (!t) return 0;
    const Vec3 centre = t->transform().position();
    int n = 0;
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        const TrafficDriver* d = car_driver_[i].try_get();
        if (!d || !d->is_driving()) continue;
        const GameObject* g = cars_[i].try_get();
        if (g && g->active_in_hierarchy() &&
            flat_distance(g->transform().position(), centre) <= radius + margin)
            ++n;
    }
    return n;
}

void TrafficSpawner::update() {
    GameObject* t = find_target();
    if (!t || templates.empty()) return;
    const Vec3 centre = t->transform().position();
    recycle(centre);
    int missing = density - driving_near();
    if (missing <= 0) make_spares(); // once the street is first full: the spares are extra
    for (int i = 0; i < per_frame && missing > 0; ++i, --missing) {
        if (!spawn_one(centre)) break;
    }
}

void TrafficSpawner::make_spares() {
    if (spares_made_) return;
    spares_made_ = true;
    for (std::size_t m = 0; m < templates.size(); ++m) {
        GameObject* original = templates[m].root.try_get();
        if (!original) continue; // reported when it is picked
        for (int i = 0; i < spares; ++i) {
            GameObject& car = instantiate(*original, original->transform().position(), math::identity());
            KitPool::bind_models(car);
            car.set_active(false);
            pool_.push_back(Pooled{Ref<GameObject>(car), m});
            ++created_;
        }
    }
}

void TrafficSpawner::recycle(Vec3 centre) {
    std::size_t keep = 0;
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        GameObject* g = cars_[i].try_get();
        // Destroyed, or switched off by someone else (a death): no longer ours to place, though
        // a switched-off one is taken back if it stays off (see reclaim).
        if (!g || g->is_destroying()) continue;
        if (!g->active_self()) {
            // A pedestrian someone else switched off (knocked down: its double lies in its
            // place) waits with the cars taken away and walks again as a later spawn.
            if (pavement) {
                pool_.push_back(Pooled{cars_[i], car_template_[i]});
            } else if (reclaim_after > 0.0f) {
                off_.push_back(SwitchedOff{cars_[i], car_template_[i], Time::time()});
            }
            continue;
        }
        const TrafficDriver* d = car_driver_[i].try_get();
        const float dist = flat_distance(g->transform().position(), centre);
        const bool driving = d && d->is_driving();
        const bool far = dist > radius + margin;
        const bool stuck = driving && d->at_dead_end() && dist > min_distance;
        if (driving && (far || stuck)) {
            g->set_active(false);
            pool_.push_back(Pooled{cars_[i], car_template_[i]});
            continue;
        }
        if (!driving && far && !g->transform().parent()) {
            // A wreck or a thrown car left behind, out of the target's sight: it waits to be
            // placed again, whole (see spawn_one).
            g->set_active(false);
            pool_.push_back(Pooled{cars_[i], car_template_[i]});
            continue;
        }
        cars_[keep] = cars_[i];
        car_template_[keep] = car_template_[i];
        car_driver_[keep] = car_driver_[i];
        ++keep;
    }
    cars_.resize(keep);
    car_template_.resize(keep);
    car_driver_.resize(keep);
    reclaim();
}

void TrafficSpawner::reclaim() {
    const double now = Time::time();
    std::size_t keep = 0;
    for (std::size_t i = 0; i < off_.size(); ++i) {
        GameObject* g = off_[i].car.try_get();
        // Removed, or brought back by whoever switched it off: not ours any more.
        if (!g || g->is_destroying() || g->active_self()) continue;
        // One held somewhere (given a parent) is left where it is until it is free again.
        if (now - off_[i].since >= double(reclaim_after) && !g->transform().parent()) {
            pool_.push_back(Pooled{off_[i].car, off_[i].template_index});
            continue;
        }
        off_[keep++] = off_[i];
    }
    off_.resize(keep);
}

bool TrafficSpawner::lane_is_free(const TrafficWaypoint& from, const TrafficWaypoint& to,
                                  float distance) const {
    const Vec3 a = from.position();
    const Vec3 seg = to.position() - a;
    const Vec3 at = a + glm::normalize(seg) * distance;
    for (const TrafficDriver* d : scene().extension<TrafficSystem>().drivers()) {
        if (d->pavement != pavement) continue;
        if (glm::length(d->transform().position() - at) < clearance) return false;
    }
    return true;
}

bool TrafficSpawner::spawn_one(Vec3 centre) {
    TrafficSystem& sys = scene().extension<TrafficSystem>();
    candidates_.clear();
    for (TrafficWaypoint* w : sys.waypoints()) {
        if (w->dead_end || w->pavement != pavement || w->exits().empty()) continue;
        const float d = flat_distance(w->position(), centre);
        if (d >= min_distance && d <= radius) candidates_.push_back(w);
    }
    if (candidates_.empty()) return false;
    for (int attempt = 0; attempt < 6; ++attempt) {
        TrafficWaypoint* from =
            candidates_[static_cast<std::size_t>(Random::range(0, int(candidates_.size())))];
        const auto& exits = from->exits();
        TrafficWaypoint* to = exits[static_cast<std::size_t>(Random::range(0, int(exits.size())))];
        const float len = glm::length(to->position() - from->position());
        if (len < 1e-3f) continue;
        const float distance = Random::range(0.0f, len);
        const Vec3 at = from->position() + (to->position() - from->position()) * (distance / len);
        const float d = flat_distance(at, centre);
        if (d < min_distance || d > radius || !lane_is_free(*from, *to, distance)) continue;

        std::size_t pick = static_cast<std::size_t>(Random::range(0, int(templates.size())));
        GameObject* car = nullptr;
        // A waiting car of the picked model; else the longest-waiting car of any model, so the
        // street stops cloning once the pool holds what comes and goes (the mix of models stays
        // the mix the pool was filled with).
        std::size_t taken = pool_.size();
        for (std::size_t i = 0; i < pool_.size(); ++i) {
            if (pool_[i].car.try_get() && pool_[i].template_index == pick) {
                taken = i;
                break;
            }
        }
        if (taken == pool_.size()) {
            for (std::size_t i = 0; i < pool_.size(); ++i) {
                if (pool_[i].car.try_get()) {
                    taken = i;
                    break;
                }
            }
        }
        if (taken < pool_.size()) {
            car = pool_[taken].car.try_get();
            pick = pool_[taken].template_index;
            pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(taken));
        }
        if (!car) {
            const TemplateRef& tr = templates[pick];
            GameObject* original = tr.root.try_get();
            if (!original) {
                Log::warning("TrafficSpawner: car template " + std::to_string(pick) + " is missing");
                return false;
            }
            car = &instantiate(*original, at, math::identity());
            ++created_;
        }
        car->set_active(true);
        if (SimpleCar* motor = car->get_component<SimpleCar>()) motor->reset_body();
        TrafficDriver* driver = car->get_component<TrafficDriver>();
        if (driver) driver->place(*from, *to, distance);
        cars_.push_back(Ref<GameObject>(car));
        car_template_.push_back(pick);
        car_driver_.push_back(Ref<TrafficDriver>(driver));
        return true;
    }
    return false;
}
