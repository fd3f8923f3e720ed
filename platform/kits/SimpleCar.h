// The motor of a traffic car, and the mark the game looks for on one. It takes its driver's
// steering, brake and throttle each physics step and drives the car's rigid body like a car on
// a flat road (speed along the heading, turning by the wheelbase), and it turns the wheels that
// are drawn: every wheel spins with the speed, the steered ones turn with the steering. Once the
// driver has let go it drives nothing: the body is physics' alone.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/kits/TrafficAiListener.h"

#include <vector>

class SimpleCar : public Behaviour<SimpleCar>, public TrafficAiListener {
  public:
    /// Full-throttle acceleration, m/s².
    float acceleration = 3.5f;
    /// Full-brake deceleration, m/s².
    float braking = 9.0f;
    /// Top speed, m/s.
    float max_speed = 20.0f;
    /// Front-to-rear axle distance, metres.
    float wheelbase = 2.6f;
    /// Front wheel angle at full steering, degrees.
    float max_steer_angle = 35.0f;
    /// Wheel radius for the drawn spin, metres.
    float wheel_radius = 0.34f;
    /// Parts that spin about their local x axis as the car rolls.
    std::vector<Ref<GameObject>> wheels;
    /// Parts that turn about their local y axis with the steering (the front wheels' pivots).
    std::vector<Ref<GameObject>> steered_wheels;

    // [TrafficAiListener]
    void on_ai_update(float steering, float brake, float throttle, bool is_upside_down) override;
    float ai_speed() const override;

    /// Whether the last update came while driving (false once the driver has let go).
    bool is_driven() const { return driven_; }
    /// Wheel angle now, degrees (positive: right).
    float steer_angle() const { return steer_angle_; }
    /// Spin of the wheels, degrees (grows as the car rolls forward).
    float wheel_spin() const { return spin_; }
    /// The body's mass when the car first woke: a respawned car gets it back.
    float rest_mass() const { return rest_mass_; }
    /// Back to a fresh car: the body dynamic, with gravity, its rest mass, standing still.
    void reset_body();

    static void describe(Describe<SimpleCar>& d) {
        MH_FIELDS(d, acceleration, braking, max_speed, wheelbase, max_steer_angle, wheel_radius, wheels,
                  steered_wheels);
    }

  protected:
    void awake() override;
    void update() override;

  private:
    bool driven_ = false;
    float steer_angle_ = 0.0f;
    float spin_ = 0.0f;
    float speed_ = 0.0f; // road speed while driven, m/s
    float rest_mass_ = 0.0f;
};
