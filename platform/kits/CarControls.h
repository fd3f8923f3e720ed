// The on-screen driving buttons of the car-physics kit: the object holding them carries this
// component. Each frame it turns its held buttons (accelerate, reverse, left, right) into the
// throttle and steering axes a CarController reads; the brake button feeds the brake directly.
// Hiding the object (the damage model does when the car dies) releases everything.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <string>

class CarControls : public Behaviour<CarControls> {
  public:
    std::string accelerate_button = "CarAccelerate";
    std::string reverse_button = "CarReverse";
    std::string left_button = "CarLeft";
    std::string right_button = "CarRight";
    /// The axes written (those of CarController's defaults).
    std::string throttle_axis = "CarThrottle";
    std::string steer_axis = "CarSteer";

    static void describe(Describe<CarControls>& d) {
        MH_FIELDS(d, accelerate_button, reverse_button, left_button, right_button, throttle_axis, steer_axis);
    }

  protected:
    void update() override;
    void on_disable() override;
};
