// The hero's kick volume: the first car it meets in a kick is pushed along the hero's facing with
// a spin and takes 50 damage, and the volume closes; it also closes once the kick has passed its
// striking part. The motor opens it.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class Collider;

class KickImact : public Behaviour<KickImact> {
  public:
    static constexpr float k_traffic_forward_force = 150000000.0f; // newtons
    static constexpr float k_traffic_up_force = 1750000.0f;        // newtons
    static constexpr float k_traffic_torque = 100000.0f;           // newton-metres per unit axis
    static constexpr float k_police_forward_force = 6000000.0f;    // newtons
    static constexpr float k_police_up_force = 900000.0f;          // newtons
    static constexpr float k_police_torque = 1000000.0f;           // newton-metres per unit axis
    static constexpr int k_kick_damage = 50;
    static constexpr float k_close_moment = 0.48f; // normalised time of "KB_p_MidKickFront_R"

    static void describe(Describe<KickImact>&) {}

  protected:
    void update() override;
    void on_trigger_enter(Collider& other) override;

  private:
    void CloseVolume();
};
