#include "platform/kits/SimpleCar.h"

#include "platform/core/Time.h"
#include "platform/kits/TrafficDriver.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

void SimpleCar::awake() {
    if (const Rigidbody* body = get_component<Rigidbody>()) rest_mass_ = body->mass();
}

void SimpleCar::reset_body() {
    Rigidbody* body = get_component<Rigidbody>();
    if (!body) return;
    body->set_is_kinematic(false);
    body->set_use_gravity(true);
    if (rest_mass_ > 0.0f) body->set_mass(rest_mass_);
    body->set_velocity(Vec3(0.0f));
    body->set_angular_velocity(Vec3(0.0f));
    steer_angle_ = 0.0f;
    speed_ = 0.0f;
    driven_ = false;
}

float SimpleCar::ai_speed() const {
    if (driven_) return speed_;
    const Rigidbody* body = get_component<Rigidbody>();
    return body ? glm::dot(body->velocity(), transform().forward()) : 0.0f;
}

void SimpleCar::on_ai_update(float steering, float brake, float throttle, bool is_upside_down) {
    Rigidbody* body = get_component<Rigidbody>();
    // The driver reports once more when it lets go; nothing is driven after that.
    const TrafficDriver* driver = get_component<TrafficDriver>();
    const bool was_driven = driven_;
    driven_ = !is_upside_down && (!driver || driver->is_driving());
    if (!driven_ || !body || body->is_kinematic()) {
        driven_ = false;
        return;
    }
    const float step = Time::fixed_delta_time();
    Vec3 heading = transform().forward();
    heading.y = 0.0f;
    if (glm::dot(heading, heading) < 1e-6f) return;
    heading = glm::normalize(heading);
    const Vec3 v = body->velocity();
    // The motor keeps its own road speed: the body slides on its collider, and the ground's
    // friction would otherwise eat what the engine gives. A body that has been moved by something
    // else (placed again, pushed a little) is taken as it is.
    const float body_speed = std::max(glm::dot(v, heading), 0.0f);
    if (!was_driven || std::abs(body_speed - speed_) > 1.0f) speed_ = body_speed;
    speed_ +=
        (std::clamp(throttle, 0.0f, 1.0f) * acceleration - std::clamp(brake, 0.0f, 1.0f) * braking) * step;
    speed_ = std::clamp(speed_, 0.0f, max_speed);
    const float speed = speed_;
    steer_angle_ = std::clamp(steering, -1.0f, 1.0f) * max_steer_angle;
    const float yaw_rate = speed / std::max(wheelbase, 0.1f) * std::tan(steer_angle_ * math::k_deg_to_rad);
    // Falling stays physics' (a kerb, a ramp); the road speed and the turn are the motor's.
    body->set_velocity(heading * speed + Vec3(0.0f, std::min(v.y, 0.0f), 0.0f));
    body->set_angular_velocity(Vec3(0.0f, yaw_rate, 0.0f));
}

void SimpleCar::update() {
    const float dt = Time::delta_time();
    if (dt <= 0.0f) return;
    if (const TrafficDriver* driver = get_component<TrafficDriver>(); driver && !driver->is_driving())
        driven_ = false;
    const float speed = ai_speed();
    spin_ = std::fmod(spin_ + speed * dt / std::max(wheel_radius, 0.05f) * math::k_rad_to_deg, 360.0f);
    if (!driven_) steer_angle_ *= std::max(0.0f, 1.0f - 4.0f * dt);
    const Quat spin = glm::angleAxis(spin_ * math::k_deg_to_rad, math::k_right);
    for (const Ref<GameObject>& w : wheels) {
        if (GameObject* g = w.try_get()) g->transform().set_local_rotation(spin);
    }
    const Quat steer = glm::angleAxis(steer_angle_ * math::k_deg_to_rad, math::k_up);
    for (const Ref<GameObject>& w : steered_wheels) {
        if (GameObject* g = w.try_get()) g->transform().set_local_rotation(steer);
    }
}
