// The car-physics kit: a car on Bullet's raycast vehicle stands on its suspension, accelerates,
// brakes (harder than it rolls out), steers both ways, reverses, holds still on its handbrake
// with nobody in, and, with a driver in, follows the named axes its on-screen buttons feed.
#include "TrafficWorld.h"

#include "platform/core/TypeRegistry.h"
#include "platform/input/VirtualInput.h"
#include "platform/kits/CarController.h"
#include "platform/kits/CarControls.h"

#include <cmath>

namespace {

class CarPhysics : public TrafficWorld {
  protected:
    void TearDown() override {
        VirtualInput::reset();
        TrafficWorld::TearDown();
    }
    /// A 1,200 kg saloon with four wheel objects, dropped from 0.3 m onto the ground.
    CarController& saloon(Vec3 at = Vec3(0, 0.3f, 0)) {
        GameObject& g = scene().create_object("Saloon");
        g.transform().set_position(at);
        g.add_component<Rigidbody>().set_mass(1200.0f);
        auto& box = g.add_component<BoxCollider>();
        box.set_size(Vec3(1.8f, 0.8f, 4.2f));
        box.set_center(Vec3(0, 0.95f, 0));
        auto& car = g.add_component<CarController>();
        const Vec3 places[4] = {
            {-0.8f, 0.36f, 1.35f}, {0.8f, 0.36f, 1.35f}, {-0.8f, 0.36f, -1.35f}, {0.8f, 0.36f, -1.35f}};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = scene().create_object("Wheel" + std::to_string(i), &g.transform());
            w.transform().set_local_position(places[i]);
            (i < 2 ? car.front_wheels : car.rear_wheels).emplace_back(&w);
        }
        return car;
    }
    static float heading_degrees(const CarController& car) {
        const Vec3 f = car.transform().forward();
        return std::atan2(f.x, f.z) * math::k_rad_to_deg;
    }
};

} // namespace

TEST_F(CarPhysics, RegisteredUnderItsTypeName) {
    // Scenes and the damage model name it; a rename would break both.
    register_kits_vehicle_types();
    ASSERT_NE(TypeRegistry::find("CarController"), nullptr);
    EXPECT_EQ(TypeRegistry::find("CarController")->name, "CarController");
}

TEST_F(CarPhysics, StandsOnItsSuspensionAndHoldsStillOnTheHandbrake) {
    CarController& car = saloon();
    frames(150);
    ASSERT_TRUE(car.is_simulated());
    for (std::size_t i = 0; i < car.wheel_count(); ++i) {
        EXPECT_TRUE(car.wheel_on_ground(i)) << "wheel " << i;
        // Loaded, the springs are shorter than at rest but not bottomed out.
        EXPECT_LT(car.suspension_length(i), car.suspension_rest_length - 0.03f);
        EXPECT_GT(car.suspension_length(i), 0.05f);
    }
    const Vec3 settled = car.transform().position();
    frames(50);
    EXPECT_LT(glm::length(car.transform().position() - settled), 0.002f) << "still bouncing";
    // The body floats on its wheels: the collider's bottom stays clear of the ground.
    EXPECT_GT(car.transform().position().y + 0.95f - 0.4f, 0.05f);
    // A shove with nobody in: the handbrake keeps it from rolling away.
    body(car.game_object()).add_force(Vec3(0, 0, 1200.0f * 3.0f / 0.02f));
    frames(100);
    EXPECT_LT(std::abs(car.forward_speed()), 0.1f);
}

TEST_F(CarPhysics, AcceleratesBrakesHarderThanItRollsOutAndReverses) {
    // Two identical cars, 20 m apart: full throttle for 4 s, then one brakes and one coasts.
    CarController& braking = saloon(Vec3(-10, 0.3f, 0));
    CarController& coasting = saloon(Vec3(10, 0.3f, 0));
    coasting.driver_in = true; // no handbrake while someone sits in it with nothing pressed
    frames(100);
    VirtualInput::set_axis("CarThrottle", 1.0f);
    braking.set_input(1.0f, 0.0f, false);
    frames(200);
    const float top = braking.forward_speed();
    EXPECT_GT(top, 8.0f);
    EXPECT_NEAR(coasting.forward_speed(), top, 1.0f);
    EXPECT_NEAR(braking.transform().position().x, -10.0f, 0.3f) << "drives straight";
    EXPECT_NEAR(std::abs(heading_degrees(braking)), 0.0f, 2.0f);
    const float braking_from = braking.transform().position().z;
    const float coasting_from = coasting.transform().position().z;
    braking.set_input(0.0f, 0.0f, true);
    VirtualInput::set_axis("CarThrottle", 0.0f);
    frames(150);
    EXPECT_LT(std::abs(braking.forward_speed()), 0.2f) << "stopped within 3 s";
    const float stopping = braking.transform().position().z - braking_from;
    EXPECT_LT(stopping, top * top / (2.0f * 4.0f)) << "decelerated at less than 4 m/s²";
    EXPECT_GT(coasting.forward_speed(), top * 0.5f) << "a rolling car keeps most of its speed";
    EXPECT_GT(coasting.transform().position().z - coasting_from, 2.0f * stopping);
    // Backwards from a standstill.
    braking.set_input(-1.0f, 0.0f, false);
    frames(100);
    EXPECT_LT(braking.forward_speed(), -1.5f);
}

TEST_F(CarPhysics, SteersTowardsTheSideAsked) {
    struct Case {
        float steering;
        float sign;
    };
    for (const Case k : {Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}}) {
        SCOPED_TRACE(k.steering);
        CarController& car = saloon(Vec3(k.sign * 200.0f, 0.3f, 0));
        frames(100);
        car.set_input(0.6f, k.steering, false);
        frames(150);
        EXPECT_GT(k.sign * car.steer_angle(), 20.0f);
        EXPECT_GT(k.sign * heading_degrees(car), 30.0f) << "turned " << heading_degrees(car);
        EXPECT_GT(k.sign * (car.transform().position().x - k.sign * 200.0f), 2.0f);
        // The drawn front wheels turn with the steering, the rear ones do not (their axles).
        const Vec3 axle = car.transform().right();
        EXPECT_GT(k.sign * glm::cross(axle, car.front_wheels[0]->transform().right()).y, 0.2f);
        EXPECT_LT(std::abs(glm::cross(axle, car.rear_wheels[0]->transform().right()).y), 0.02f);
        scene().destroy(car.game_object());
        frames(1);
    }
}

TEST_F(CarPhysics, DriverInFollowsTheOnScreenButtonsAndOnlyThen) {
    CarController& car = saloon();
    GameObject& buttons = scene().create_object("CarButtons");
    buttons.add_component<CarControls>();
    frames(100);
    VirtualInput::set_button("CarAccelerate", true);
    VirtualInput::set_button("CarRight", true);
    frames(100);
    EXPECT_LT(std::abs(car.forward_speed()), 0.1f) << "nobody in: the buttons drive nothing";
    car.get_in();
    frames(100);
    EXPECT_GT(car.forward_speed(), 3.0f);
    EXPECT_GT(heading_degrees(car), 10.0f);
    // The brake button stops it; hiding the buttons lets go of the throttle.
    VirtualInput::set_button("CarBrake", true);
    frames(120);
    EXPECT_LT(std::abs(car.forward_speed()), 0.2f);
    VirtualInput::set_button("CarBrake", false);
    buttons.set_active(false);
    frames(100);
    EXPECT_LT(std::abs(car.forward_speed()), 0.2f);
}
