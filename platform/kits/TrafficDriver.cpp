#include "platform/kits/TrafficDriver.h"

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/TrafficAiListener.h"
#include "platform/kits/TrafficWaypoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float k_no_gap = 1e9f;
// How strongly a speed error turns into throttle or brake (per m/s).
constexpr float k_speed_gain = 0.6f;
// Deceleration the driver plans with when stopping for a dead end, m/s².
constexpr float k_planned_braking = 4.0f;
// Half the width of a lane, metres: a car this near the line of a lane is on it.
constexpr float k_lane_half_width = 2.0f;
// How far ahead a driver looks for anything in its way, metres.
constexpr float k_sight = 25.0f;
// A bend sharper than this slows the car like a junction, degrees; at twice it, to the full.
constexpr float k_gentle_bend = 20.0f;
// The obstacle sweep: every this many physics steps, a sphere of this radius (metres) at this
// height above the car's origin.
constexpr int k_sense_interval = 4;
constexpr float k_sense_radius = 0.6f;
constexpr float k_sense_height = 0.9f;
int g_next_sense_phase = 0;

Vec3 flat(Vec3 v) {
    return Vec3(v.x, 0.0f, v.z);
}
} // namespace

void TrafficDriver::on_enable() {
    TrafficSystem& sys = scene().extension<TrafficSystem>();
    sys.add(*this);
    // A lane point that went away while this driver was off is no lane to come back to.
    if ((from_ && !sys.has(*from_)) || (to_ && !sys.has(*to_))) {
        from_ = to_ = after_ = nullptr;
        lane_sought_ = false;
    } else if (after_ && !sys.has(*after_)) {
        after_ = nullptr;
    }
    listed_ = true;
    TrafficSystem::lane_changed(*this, nullptr, to_);
    sense_step_ = g_next_sense_phase++ % k_sense_interval;
    obstacle_gap_ = k_no_gap;
}

void TrafficDriver::on_disable() {
    if (listed_) TrafficSystem::lane_changed(*this, to_, nullptr);
    listed_ = false;
    if (TrafficSystem* s = scene().find_extension<TrafficSystem>()) s->remove(*this);
}

void TrafficDriver::set_segment(TrafficWaypoint* from, TrafficWaypoint* to) {
    if (listed_) TrafficSystem::lane_changed(*this, to_, to);
    from_ = from;
    to_ = to;
}

void TrafficDriver::start() {
    road_parent_ = transform().parent();
    if (!from_) find_lane();
}

void TrafficDriver::forget_waypoint(const TrafficWaypoint& w) {
    if (from_ == &w || to_ == &w) {
        set_segment(nullptr, nullptr);
        after_ = nullptr;
        lane_sought_ = false;
    } else if (after_ == &w) {
        after_ = nullptr;
        choose_exit();
    }
}

void TrafficDriver::find_lane() {
    lane_sought_ = true;
    TrafficSystem& sys = scene().extension<TrafficSystem>();
    LanePlace place;
    if (GameObject* g = start_waypoint.try_get()) {
        if (auto* w = g->get_component<TrafficWaypoint>(); w && !w->exits().empty()) {
            place.from = w;
            place.to = w->exits().front();
            const Vec3 seg = place.to->position() - w->position();
            place.distance = std::clamp(glm::dot(transform().position() - w->position(), glm::normalize(seg)),
                                        0.0f, glm::length(seg));
        }
    }
    if (!place) place = sys.nearest_lane(transform().position(), transform().forward(), pavement);
    set_segment(place.from, place.to);
    progress_ = place.distance;
    segment_length_ = from_ ? glm::length(to_->position() - from_->position()) : 0.0f;
    after_ = nullptr;
    if (to_) choose_exit();
}

void TrafficDriver::choose_exit() {
    after_ = nullptr;
    if (!to_ || to_->dead_end) return;
    const auto& exits = to_->exits();
    if (exits.empty()) return;
    after_ = exits.size() == 1 ? exits.front()
                               : exits[static_cast<std::size_t>(Random::range(0, int(exits.size())))];
}

void TrafficDriver::place(TrafficWaypoint& from, TrafficWaypoint& to, float distance) {
    set_segment(&from, &to);
    if (TrafficSystem* sys = scene().find_extension<TrafficSystem>()) sys->moved();
    const Vec3 a = from.position();
    const Vec3 seg = to.position() - a;
    segment_length_ = glm::length(seg);
    progress_ = std::clamp(distance, 0.0f, segment_length_);
    const Vec3 dir = segment_length_ > 1e-4f ? seg / segment_length_ : math::k_forward;
    const Vec3 at = a + dir * progress_;
    const Quat facing = math::look_rotation(glm::length(flat(dir)) > 1e-4f ? flat(dir) : math::k_forward);
    transform().set_position_and_rotation(at, facing);
    if (Rigidbody* body = get_component<Rigidbody>()) {
        body->set_position(at);
        body->set_rotation(facing);
        body->set_velocity(Vec3(0.0f));
        body->set_angular_velocity(Vec3(0.0f));
    }
    road_parent_ = transform().parent();
    driving_ = true;
    reason_.clear();
    has_expected_ = false;
    lane_sought_ = true;
    choose_exit();
}

void TrafficDriver::let_go() {
    give_up("told");
}

void TrafficDriver::give_up(const char* reason) {
    if (!driving_) return;
    driving_ = false;
    reason_ = reason;
    has_expected_ = false;
    steering_ = throttle_ = 0.0f;
    brake_ = 0.0f;
    // The listener hears it once, so that a walk or a motor stops pushing the body.
    report(0.0f, 0.0f, 0.0f, is_upside_down());
}

void TrafficDriver::on_transform_parent_changed() {
    // Something picked the car up (a hand): it is no longer on the road.
    if (transform().parent() != road_parent_) give_up("grabbed");
}

bool TrafficDriver::is_upside_down() const {
    return transform().up().y < 0.0f;
}

bool TrafficDriver::at_dead_end() const {
    return to_ && !after_ && segment_length_ - progress_ < length &&
           current_speed(get_component<Rigidbody>()) < 0.5f;
}

TrafficAiListener* TrafficDriver::listener() const {
    for (const auto& c : game_object().components()) {
        if (!c->enabled()) continue;
        if (auto* l = dynamic_cast<TrafficAiListener*>(c.get())) return l;
    }
    return nullptr;
}

float TrafficDriver::current_speed(const Rigidbody* body) const {
    if (speed_query_) {
        float s = 0.0f;
        speed_query_(s);
        return s;
    }
    if (const TrafficAiListener* l = listener()) return l->ai_speed();
    if (body) return glm::dot(body->velocity(), transform().forward());
    return 0.0f;
}

void TrafficDriver::report(float steering, float brake, float throttle, bool upside_down) {
    if (update_) {
        update_(steering, brake, throttle, upside_down);
    } else if (TrafficAiListener* l = listener()) {
        l->on_ai_update(steering, brake, throttle, upside_down);
    }
}

bool TrafficDriver::follow(Vec3 position) {
    if (!from_ || !to_) {
        if (!lane_sought_) find_lane();
        if (!from_) return false;
    }
    for (int guard = 0; guard < 8; ++guard) {
        const Vec3 a = from_->position();
        const Vec3 seg = to_->position() - a;
        segment_length_ = glm::length(seg);
        progress_ = segment_length_ > 1e-4f ? glm::dot(position - a, seg / segment_length_) : 0.0f;
        if (progress_ < segment_length_ || !after_) return true;
        // Past the end of the segment: on to the chosen exit.
        set_segment(to_, after_);
        choose_exit();
    }
    return true;
}

Vec3 TrafficDriver::point_ahead(float distance) const {
    const Vec3 a = from_->position();
    const Vec3 b = to_->position();
    const float along = std::max(progress_, 0.0f) + distance;
    if (along <= segment_length_ || !after_) {
        const float t = segment_length_ > 1e-4f ? std::min(along / segment_length_, 1.0f) : 1.0f;
        return a + (b - a) * t;
    }
    const Vec3 c = after_->position();
    const float next_len = glm::length(c - b);
    const float t = next_len > 1e-4f ? std::min((along - segment_length_) / next_len, 1.0f) : 1.0f;
    return b + (c - b) * t;
}

float TrafficDriver::gap_to(const TrafficDriver& o, Vec3 position, const Quat& to_local,
                            float remaining) const {
    if (&o == this || !o.from_ || o.pavement != pavement) return k_no_gap;
    const Vec3 other = o.transform().position();
    const float half_lengths = 0.5f * (length + o.length);
    float centre = k_no_gap;
    if (o.from_ == from_ && o.to_ == to_ && o.progress_ > progress_) {
        // Ahead on the same segment.
        centre = o.progress_ - progress_;
    } else if (after_ && o.from_ == to_ && o.to_ == after_) {
        // Already on the segment this car turns into.
        centre = remaining + std::max(o.progress_, 0.0f);
    } else if (o.driving_ && o.to_ == to_ && o.from_ != from_) {
        // Another lane joins at the same point: whoever is nearer goes first.
        const float theirs = o.segment_length_ - o.progress_;
        if (theirs < remaining) centre = remaining - theirs;
    }
    if (!o.driving_ && centre < k_no_gap) {
        // A car let go of counts only while it still sits on its lane.
        const Vec3 a = o.from_->position();
        const Vec3 seg = o.to_->position() - a;
        const float t =
            std::clamp(glm::dot(other - a, seg) / std::max(glm::dot(seg, seg), 1e-6f), 0.0f, 1.0f);
        if (glm::length(flat(other - (a + seg * t))) > k_lane_half_width) centre = k_no_gap;
    }
    // Anything right in front, whatever its lane (a crossing, a car let go of across the road).
    const Vec3 d = other - position;
    if (d.x * d.x + d.z * d.z < k_sight * k_sight) {
        const Vec3 local = to_local * d;
        if (local.z > 0.0f && std::abs(local.x) < k_lane_half_width) centre = std::min(centre, local.z);
    }
    return centre < k_no_gap ? centre - half_lengths : k_no_gap;
}

float TrafficDriver::find_gap() const {
    // Only three kinds of driver can be in the way: those heading for the same point (ahead on
    // this segment, or merging into it), those on the segment this car turns into, and those in
    // sight ahead. The first two come from the lane index, the last from the grid; the nearest
    // of them all is the gap, whichever order they are met in.
    const TrafficSystem& sys = scene().extension<TrafficSystem>();
    const float remaining = segment_length_ - progress_;
    const Vec3 position = transform().position();
    const Quat to_local = glm::inverse(transform().rotation());
    float best = k_no_gap;
    const auto consider = [&](const TrafficDriver* o) {
        best = std::min(best, gap_to(*o, position, to_local, remaining));
    };
    if (to_)
        for (const TrafficDriver* o : TrafficSystem::heading_for(*to_)) consider(o);
    if (after_)
        for (const TrafficDriver* o : TrafficSystem::heading_for(*after_)) consider(o);
    sys.for_each_near(position, k_sight, consider);
    return best;
}

float TrafficDriver::sense_obstacle() const {
    if (obstacle_mask == 0) return k_no_gap;
    PhysicsWorld* world = scene().find_extension<PhysicsWorld>();
    if (!world) return k_no_gap;
    const Vec3 forward = transform().forward();
    // The sweep starts just clear of the car's own front, so that its own colliders never count.
    const float start = 0.5f * length + k_sense_radius + 0.05f;
    const Vec3 origin = transform().position() + transform().up() * k_sense_height + forward * start;
    RaycastHit hit;
    if (!world->sphere_cast(origin, k_sense_radius, forward, hit, k_sight,
                            static_cast<std::uint32_t>(obstacle_mask), QueryTriggerInteraction::Ignore))
        return k_no_gap;
    const Rigidbody* other = hit.rigidbody;
    if (!other || other == get_component<Rigidbody>()) return k_no_gap; // scenery, or itself
    // Traffic that drives is in the lane bookkeeping already.
    if (const TrafficDriver* d = other->get_component<TrafficDriver>(); d && d->is_driving()) return k_no_gap;
    return start + hit.distance + k_sense_radius - 0.5f * length;
}

void TrafficDriver::fixed_update() {
    Rigidbody* body = get_component<Rigidbody>();
    if (!driving_) {
        // Keep the place on the lane up to date: a car let go of still blocks its lane.
        if (from_ && to_) {
            const Vec3 seg = to_->position() - from_->position();
            segment_length_ = glm::length(seg);
            if (segment_length_ > 1e-4f)
                progress_ = glm::dot(transform().position() - from_->position(), seg / segment_length_);
        }
        return;
    }
    // [Letting go]
    if (body && body->is_kinematic()) return give_up("grabbed");
    const float tilt = std::acos(std::clamp(transform().up().y, -1.0f, 1.0f)) * math::k_rad_to_deg;
    if (tilt > flip_angle) return give_up("flipped");
    if (body && has_expected_) {
        const Vec3 dv = body->velocity() - expected_velocity_;
        if (glm::length(flat(dv)) > hit_speed_change || dv.y > hit_speed_change) return give_up("hit");
    }

    const Vec3 position = transform().position();
    if (!follow(position)) {
        steering_ = throttle_ = 0.0f;
        brake_ = 1.0f;
        report(steering_, brake_, throttle_, false);
        has_expected_ = body != nullptr;
        if (body) expected_velocity_ = body->velocity();
        return;
    }

    // [Steering] aim at a point ahead on the lane.
    const Vec3 aim = point_ahead(lookahead);
    const Vec3 local = glm::inverse(transform().rotation()) * (aim - position);
    const float angle = std::atan2(local.x, std::max(local.z, 0.1f)) * math::k_rad_to_deg;
    steering_ = std::clamp(angle / std::max(max_steer_angle, 1.0f), -1.0f, 1.0f);

    // [Speed] the lane's limit, junctions, the end of a lane and the car ahead.
    const float limit =
        flee_speed(from_->speed > 0.0f ? from_->speed : cruise_speed, Time::fixed_delta_time());
    float target = limit;
    const float to_end = std::max(segment_length_ - progress_, 0.0f);
    float bend = 0.0f;
    if (after_) {
        const Vec3 in = flat(to_->position() - from_->position());
        const Vec3 out = flat(after_->position() - to_->position());
        const float li = glm::length(in), lo = glm::length(out);
        if (li > 1e-3f && lo > 1e-3f)
            bend = std::acos(std::clamp(glm::dot(in, out) / (li * lo), -1.0f, 1.0f)) * math::k_rad_to_deg;
    }
    if (bend > k_gentle_bend && junction_speed < limit) {
        const float sharp = std::clamp((bend - k_gentle_bend) / k_gentle_bend, 0.0f, 1.0f);
        const float corner = limit + (junction_speed - limit) * sharp;
        const float t = std::clamp((to_end - 0.5f * length) / std::max(slow_distance, 0.1f), 0.0f, 1.0f);
        target = std::min(target, corner + (limit - corner) * t);
    }
    if (to_->is_junction() && junction_speed < limit) {
        const float t = std::clamp((to_end - 0.5f * length) / std::max(slow_distance, 0.1f), 0.0f, 1.0f);
        target = std::min(target, junction_speed + (limit - junction_speed) * t);
    }
    if (!after_) {
        const float room = std::max(to_end - 0.5f * length, 0.0f);
        target = std::min(target, std::sqrt(2.0f * k_planned_braking * room));
    }
    if (++sense_step_ >= k_sense_interval) {
        sense_step_ = 0;
        obstacle_gap_ = sense_obstacle();
    }
    gap_ = std::min(find_gap(), obstacle_gap_);
    if (gap_ < k_no_gap)
        gap_ = give_way(gap_, std::min(target, std::max(gap_ - min_gap, 0.0f) / std::max(time_gap, 0.05f)),
                        Time::fixed_delta_time());
    if (gap_ < k_no_gap) {
        target = std::min(target, std::max(gap_ - min_gap, 0.0f) / std::max(time_gap, 0.05f));
    }
    target_speed_ = target;

    const float speed = current_speed(body);
    const float error = target - speed;
    if (target < 0.05f) {
        throttle_ = 0.0f;
        brake_ = 1.0f;
    } else if (error >= 0.0f) {
        throttle_ = std::clamp(error * k_speed_gain, 0.0f, 1.0f);
        brake_ = 0.0f;
    } else {
        throttle_ = 0.0f;
        brake_ = std::clamp(-error * k_speed_gain, 0.0f, 1.0f);
    }
    report(steering_, brake_, throttle_, false);
    if (body) {
        expected_velocity_ = body->velocity();
        has_expected_ = true;
    }
}
