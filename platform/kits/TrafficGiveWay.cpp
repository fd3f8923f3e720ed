// How a traffic driver gets out of a hold-up, and how a person on the pavement runs from danger:
// parts of TrafficDriver kept apart from its lane following and gap keeping.
#include "platform/kits/TrafficDriver.h"

#include "platform/core/Scene.h"
#include "platform/kits/TrafficSystem.h"
#include "platform/kits/TrafficWaypoint.h"

#include <algorithm>

namespace {
constexpr float k_far = 1e9f;
constexpr float k_held_speed = 0.05f; // m/s of target speed below which a car counts as held
} // namespace

float TrafficDriver::give_way(float gap, float target, float dt) {
    if (give_way_after <= 0.0f) return gap;
    if (giving_way_left_ > 0.0f) {
        giving_way_left_ -= dt;
        // Only the cars ahead on its own way still count: it does not run into the queue.
        float own = k_far;
        const float remaining = segment_length_ - progress_;
        for (const TrafficDriver* o : scene().extension<TrafficSystem>().drivers()) {
            if (o == this || !o->from_ || o->pavement != pavement) continue;
            float centre = k_far;
            if (o->from_ == from_ && o->to_ == to_ && o->progress_ > progress_)
                centre = o->progress_ - progress_;
            else if (after_ && o->from_ == to_ && o->to_ == after_)
                centre = remaining + std::max(o->progress_, 0.0f);
            if (centre < k_far) own = std::min(own, centre - 0.5f * (length + o->length));
        }
        return std::min(own, obstacle_gap_);
    }
    // Held up by another car (not by the end of its lane, a bend or a body in the way).
    const bool held = gap < k_far && target < k_held_speed && gap < obstacle_gap_;
    held_for_ = held ? held_for_ + dt : 0.0f;
    if (held_for_ >= give_way_after) {
        held_for_ = 0.0f;
        giving_way_left_ = give_way_time;
    }
    return gap;
}

void TrafficDriver::flee(Vec3 from, float seconds) {
    if (!pavement || !driving_) return;
    if (flee_left_ <= 0.0f) flee_turned_ = false;
    flee_from_ = from;
    flee_left_ = std::max(flee_left_, seconds);
}

float TrafficDriver::flee_speed(float limit, float dt) {
    if (flee_left_ <= 0.0f) return limit;
    flee_left_ -= dt;
    if (!flee_turned_ && from_ && to_) {
        flee_turned_ = true;
        // Walking towards the danger: onto the nearest lane that leads away from it instead.
        const Vec3 heading = to_->position() - from_->position();
        const Vec3 away = transform().position() - flee_from_;
        if (glm::dot(Vec3(heading.x, 0.0f, heading.z), Vec3(away.x, 0.0f, away.z)) < 0.0f) {
            const LanePlace lane = scene().extension<TrafficSystem>().nearest_lane(
                transform().position(), Vec3(away.x, 0.0f, away.z), pavement);
            if (lane) {
                // Onto it where the person stands: the steering turns them round, no jump.
                from_ = lane.from;
                to_ = lane.to;
                segment_length_ = glm::length(to_->position() - from_->position());
                progress_ = std::clamp(lane.distance, 0.0f, segment_length_);
                choose_exit();
            }
        }
    }
    return limit * std::max(flee_speed_factor, 1.0f);
}

void TrafficSystem::alarm(Vec3 at, float radius, float seconds) {
    for (TrafficDriver* d : drivers_) {
        if (!d->pavement || !d->is_active_and_enabled()) continue;
        const Vec3 off = d->transform().position() - at;
        if (glm::dot(off, off) <= radius * radius) d->flee(at, seconds);
    }
}
