#include "platform/kits/CarController.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace {
btVector3 bt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
Vec3 glm_of(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
// How fast the front wheels swing to the asked angle, radians per second.
constexpr float k_steer_rate = 2.5f;
} // namespace

// The wheel rays. Bullet asks for them inside its step, where the scene's queries must not run,
// so they are cast just before the step (with the scene's exact queries, never hitting the car
// itself or a trigger volume) and each ground hit is kept as a plane: the ray Bullet casts a
// moment later meets that plane where the surface is.
struct CarController::Raycaster : btVehicleRaycaster {
    struct Ground {
        bool hit = false;
        Vec3 point{0.0f}, normal{0.0f, 1.0f, 0.0f};
        btRigidBody* body = nullptr;
    };
    std::vector<Ground> grounds; // one per wheel, in wheel order
    std::size_t next = 0;        // the wheel Bullet asks for next

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        if (grounds.empty()) return nullptr;
        const Ground& g = grounds[next++ % grounds.size()];
        if (!g.hit) return nullptr;
        const Vec3 a = glm_of(from), d = glm_of(to) - a;
        const float denom = glm::dot(g.normal, d);
        if (denom > -1e-6f) return nullptr;
        const float t = glm::dot(g.normal, g.point - a) / denom;
        if (t > 1.0f) return nullptr;
        const float f = std::max(t, 0.0f);
        result.m_hitPointInWorld = bt(a + d * f);
        result.m_hitNormalInWorld = bt(g.normal);
        result.m_distFraction = f;
        return g.body;
    }
};

// Runs the vehicle inside the world's step, where Bullet expects it.
struct CarController::Action : btActionInterface {
    CarController* car = nullptr;
    void updateAction(btCollisionWorld*, btScalar step) override { car->step_vehicle(step); }
    void debugDraw(btIDebugDraw*) override {}
};

CarController::CarController() = default;

CarController::~CarController() {
    tear_down();
}

void CarController::awake() {
    collect_wheels();
}

void CarController::collect_wheels() {
    std::vector<Ref<GameObject>> objects;
    std::vector<Vec3> rest;
    for (const auto* list : {&front_wheels, &rear_wheels}) {
        for (const Ref<GameObject>& w : *list) {
            objects.push_back(w);
            // A wheel known already keeps its first place (it has been moved by the suspension since).
            Vec3 place(0.0f);
            bool known = false;
            for (std::size_t i = 0; i < wheel_objects_.size(); ++i) {
                if (wheel_objects_[i].id() == w.id()) {
                    place = wheel_rest_[i];
                    known = true;
                    break;
                }
            }
            if (!known) {
                if (const GameObject* g = w.try_get())
                    place = transform().inverse_transform_point(g->transform().position());
            }
            rest.push_back(place);
        }
    }
    wheel_objects_ = std::move(objects);
    wheel_rest_ = std::move(rest);
    spin_.assign(wheel_objects_.size(), 0.0f);
}

void CarController::set_input(float throttle, float steering, bool brake) {
    throttle_ = std::clamp(throttle, -1.0f, 1.0f);
    steering_ = std::clamp(steering, -1.0f, 1.0f);
    brake_ = brake;
}

void CarController::build(Rigidbody& body) {
    tear_down();
    collect_wheels();
    btRigidBody* chassis = body.bullet_body();

    PhysicsWorld* world = body.physics_world();
    if (!chassis || !world) return;
    chassis_ = chassis;
    world_ = world;
    raycaster_ = std::make_unique<Raycaster>();
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspension_stiffness;
    tuning.m_suspensionCompression = damping_compression;
    tuning.m_suspensionDamping = damping_relaxation;
    tuning.m_frictionSlip = friction_slip;
    tuning.m_maxSuspensionTravelCm = suspension_rest_length * 100.0f;
    tuning.m_maxSuspensionForce = body.mass() * 9.81f * 2.0f;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    // The body's origin is its transform's: wheel places are relative to it, in the body's axes
    // (the car's scale included).
    const Vec3 scale = transform().lossy_scale();
    for (std::size_t i = 0; i < wheel_objects_.size(); ++i) {
        const bool front = i < front_wheels.size();
        btWheelInfo& w = vehicle_->addWheel(bt(wheel_rest_[i] * scale + Vec3(0, suspension_rest_length, 0)),
                                            btVector3(0, -1, 0), btVector3(-1, 0, 0), suspension_rest_length,
                                            wheel_radius, tuning, front);
        w.m_rollInfluence = roll_influence;
    }
    chassis->setActivationState(DISABLE_DEACTIVATION);
    action_ = std::make_unique<Action>();
    action_->car = this;
    world->bullet_world().addAction(action_.get());
}

void CarController::tear_down() {
    if (action_ && world_) world_->bullet_world().removeAction(action_.get());
    if (chassis_ && body_is(chassis_)) chassis_->forceActivationState(ACTIVE_TAG);
    action_.reset();
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
    world_ = nullptr;
}

void CarController::on_disable() {
    tear_down();
}

void CarController::fixed_update() {
    Rigidbody* body = get_component<Rigidbody>();
    if (!body || body->is_kinematic()) {
        tear_down();
        return;
    }
    // The body is (re)built by the physics world as colliders come and go: follow it.
    if (!vehicle_ || body->bullet_body() != chassis_ || body->physics_world() != world_ ||
        wheel_objects_.size() != front_wheels.size() + rear_wheels.size()) {
        if (!body->bullet_body()) {
            tear_down();
            return;
        }
        build(*body);
        if (!vehicle_) return;
    }
    cast_wheel_rays(*body);
    apply_controls();
}

void CarController::cast_wheel_rays(Rigidbody& body) {
    PhysicsWorld& world = *body.physics_world();
    const Vec3 scale = transform().lossy_scale();
    const Quat rotation = body.rotation();
    const Vec3 origin = body.position();
    const Vec3 down = rotation * Vec3(0, -1, 0);
    // Longer than the wheel reaches, so that the plane is known when the car drops onto it.
    const float reach = suspension_rest_length + wheel_radius + 0.5f;
    raycaster_->grounds.resize(wheel_rest_.size());
    for (std::size_t i = 0; i < wheel_rest_.size(); ++i) {
        const Vec3 top = origin + rotation * (wheel_rest_[i] * scale + Vec3(0, suspension_rest_length, 0));
        auto& g = raycaster_->grounds[i];
        g = Raycaster::Ground{};
        hits_ = world.raycast_all(top, down, reach, k_all_layers, QueryTriggerInteraction::Ignore);
        for (const RaycastHit& h : hits_) {
            if (h.rigidbody == &body) continue;
            g.hit = true;
            g.point = h.point;
            g.normal = h.normal;
            btRigidBody* other = h.rigidbody ? h.rigidbody->bullet_body() : nullptr;
            g.body = other ? other : &btTypedConstraint::getFixedBody();
            break;
        }
    }
}

void CarController::apply_controls() {
    if (driver_in) {
        throttle_ = std::clamp(VirtualInput::axis(throttle_axis), -1.0f, 1.0f);
        steering_ = std::clamp(VirtualInput::axis(steer_axis), -1.0f, 1.0f);
        brake_ = VirtualInput::button(brake_button);
    }
    const float step = Time::fixed_delta_time();
    const float speed = forward_speed();
    const int n = vehicle_->getNumWheels();
    // Throttle backwards while rolling forwards brakes; standing (or rolling back), it reverses.
    float engine = 0.0f;
    // Nobody at the wheel and nothing asked: the handbrake holds the car where it stands.
    bool braking = brake_ || (!driver_in && throttle_ == 0.0f);
    if (throttle_ > 0.0f) {
        if (speed < -0.5f)
            braking = true;
        else if (speed < max_speed)
            engine = throttle_ * max_engine_force;
    } else if (throttle_ < 0.0f) {
        if (speed > 0.5f)
            braking = true;
        else if (speed > -0.3f * max_speed)
            engine = throttle_ * max_engine_force * 0.5f;
    }
    if (braking) engine = 0.0f; // Bullet's wheels ignore the brake while the engine pulls
    const Rigidbody* body = get_component<Rigidbody>();
    const float mass = body ? body->mass() : 1.0f;
    const float brake_impulse = braking ? mass * max_braking * step / float(std::max(n, 1)) : 0.0f;
    const float target = steering_ * max_steer_angle * math::k_deg_to_rad;
    const float swing = k_steer_rate * step;
    steer_now_ += std::clamp(target - steer_now_, -swing, swing);
    int driven = 0;
    for (int i = 0; i < n; ++i) {
        const bool front = i < int(front_wheels.size());
        const bool drives = drive == "all" || (drive == "front") == front;
        driven += drives ? 1 : 0;
    }
    for (int i = 0; i < n; ++i) {
        const bool front = i < int(front_wheels.size());
        const bool drives = drive == "all" || (drive == "front") == front;
        vehicle_->applyEngineForce(drives && driven ? engine / float(driven) : 0.0f, i);
        vehicle_->setBrake(brake_impulse, i);
        vehicle_->setSteeringValue(front ? steer_now_ : 0.0f, i);
    }
}

void CarController::step_vehicle(float step) {
    Rigidbody* body = get_component<Rigidbody>();
    // The body may have left the world since the last physics step hook; never touch it then.
    if (!vehicle_ || !body || body->bullet_body() != chassis_) return;
    raycaster_->next = 0;
    vehicle_->updateVehicle(step);
}

bool CarController::body_is(const btRigidBody* b) const {
    const Rigidbody* body = get_component<Rigidbody>();
    return body && body->bullet_body() == b;
}

float CarController::forward_speed() const {
    const Rigidbody* body = get_component<Rigidbody>();
    return body ? glm::dot(body->velocity(), transform().forward()) : 0.0f;
}

float CarController::steer_angle() const {
    return steer_now_ * math::k_rad_to_deg;
}

float CarController::suspension_length(std::size_t wheel) const {
    if (!vehicle_ || wheel >= std::size_t(vehicle_->getNumWheels())) return -1.0f;
    return vehicle_->getWheelInfo(int(wheel)).m_raycastInfo.m_suspensionLength;
}

bool CarController::wheel_on_ground(std::size_t wheel) const {
    if (!vehicle_ || wheel >= std::size_t(vehicle_->getNumWheels())) return false;
    return vehicle_->getWheelInfo(int(wheel)).m_raycastInfo.m_isInContact;
}

void CarController::late_update() {
    // The drawn wheels: steering, spin and the suspension's travel.
    const float dt = Time::delta_time();
    const float speed = forward_speed();
    for (std::size_t i = 0; i < wheel_objects_.size(); ++i) {
        GameObject* g = wheel_objects_[i].try_get();
        if (!g) continue;
        spin_[i] = std::fmod(spin_[i] + speed * dt / std::max(wheel_radius, 0.05f), 2.0f * 3.14159265f);
        const bool front = i < front_wheels.size();
        const Quat turn = glm::angleAxis(front ? steer_now_ : 0.0f, math::k_up);
        const Quat roll = glm::angleAxis(spin_[i], math::k_right);
        Vec3 place = wheel_rest_[i];
        const float travel = suspension_length(i);
        if (travel >= 0.0f) place.y += suspension_rest_length - travel;
        Transform& t = g->transform();
        t.set_position(transform().transform_point(place));
        t.set_rotation(transform().rotation() * turn * roll);
    }
}
