// A drivable car on Bullet's raycast vehicle: each wheel is a ray with a spring and damper
// (suspension), tyre friction, engine force on the driven wheels, brakes on all four and
// steering on the front pair. While a driver is in (`driver_in`), it reads the named throttle
// and steering axes and the brake button every physics step (the on-screen CarControls or the
// keyboard feed them); with nobody in, the handbrake holds it. The drawn wheels follow the
// simulated ones: they turn with the steering, spin as they roll and ride the suspension.
//
// The wheel objects (children of the car) give the wheel places: their positions in the car
// when it wakes are where the suspension is fixed to the body.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/physics/RaycastHit.h"

#include <memory>
#include <string>
#include <vector>

class btRaycastVehicle;
class btRigidBody;
class Rigidbody;

class CarController : public Behaviour<CarController> {
  public:
    /// The type name scenes and the damage model look the controller up by.
    static constexpr const char* k_type_name = "CarController";

    /// Steered wheels (the front pair), their objects.
    std::vector<Ref<GameObject>> front_wheels;
    /// Unsteered wheels.
    std::vector<Ref<GameObject>> rear_wheels;
    /// Which wheels the engine drives: "rear", "front" or "all".
    std::string drive = "rear";
    /// Metres.
    float wheel_radius = 0.36f;
    /// Spring length at rest, metres.
    float suspension_rest_length = 0.35f;
    /// Spring stiffness per unit of the body's mass (Bullet's tuning scale; 20 = a saloon).
    float suspension_stiffness = 24.0f;
    float damping_compression = 4.4f;
    float damping_relaxation = 5.0f;
    /// Tyre grip: the friction coefficient of the wheels on the ground.
    float friction_slip = 2.2f;
    /// How much of the side force rolls the body (0 = none, 1 = all).
    float roll_influence = 0.15f;
    /// Engine force at full throttle, newtons, shared among the driven wheels.
    float max_engine_force = 7000.0f;
    /// Braking per wheel at full brake: the most speed the brakes take away per second, m/s².
    float max_braking = 9.0f;
    /// Front wheel angle at full steering, degrees.
    float max_steer_angle = 32.0f;
    /// Top speed forward, m/s (the engine gives nothing above it).
    float max_speed = 40.0f;
    /// A driver is in: the axes drive the car. Without one it stands on its handbrake.
    bool driver_in = false;
    /// Input names: throttle -1..1 (negative: brake, then reverse), steering -1 (left)..1.
    std::string throttle_axis = "CarThrottle";
    std::string steer_axis = "CarSteer";
    std::string brake_button = "CarBrake";

    /// Drives from code instead of the axes (an AI, a test): used while `driver_in` is false.
    void set_input(float throttle, float steering, bool brake);
    /// Speed along the car's forward, m/s (negative when reversing).
    float forward_speed() const;
    /// Current wheel angle of the front wheels, degrees (positive: right).
    float steer_angle() const;
    /// Suspension length of wheel i now, metres (front wheels first), or -1 before it runs.
    float suspension_length(std::size_t wheel) const;
    /// Whether wheel i touches the ground.
    bool wheel_on_ground(std::size_t wheel) const;
    std::size_t wheel_count() const { return wheel_objects_.size(); }
    /// Whether the vehicle is built on the body and simulated.
    bool is_simulated() const { return vehicle_ != nullptr; }

    void get_in() { driver_in = true; }
    void get_out() { driver_in = false; }

    static void describe(Describe<CarController>& d) {
        MH_FIELDS(d, front_wheels, rear_wheels, drive, wheel_radius, suspension_rest_length,
                  suspension_stiffness, damping_compression, damping_relaxation, friction_slip,
                  roll_influence, max_engine_force, max_braking, max_steer_angle, max_speed, driver_in,
                  throttle_axis, steer_axis, brake_button);
        MH_METHODS(d, get_in, get_out);
    }

    CarController();
    ~CarController() override;

    /// Bullet's action hook: runs the vehicle inside the world's step (the world calls it).
    void step_vehicle(float step);

  protected:
    void awake() override;
    void on_disable() override;
    void fixed_update() override;
    void late_update() override;

  private:
    struct Action;
    struct Raycaster;
    void build(Rigidbody& body);
    void collect_wheels();
    void tear_down();
    void apply_controls();
    void cast_wheel_rays(Rigidbody& body);
    bool body_is(const btRigidBody* b) const;

    std::vector<Ref<GameObject>> wheel_objects_; // front first, then rear
    std::vector<Vec3> wheel_rest_;               // their places in the car when it woke
    std::unique_ptr<Raycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::unique_ptr<Action> action_;
    btRigidBody* chassis_ = nullptr;
    class PhysicsWorld* world_ = nullptr;
    float throttle_ = 0.0f, steering_ = 0.0f;
    bool brake_ = false;
    float steer_now_ = 0.0f; // radians, eased towards the asked angle
    std::vector<float> spin_;
    std::vector<RaycastHit> hits_; // scratch for the wheel rays
};
