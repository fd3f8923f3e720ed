// The hero's kick volume: the first car it meets in a kick is pushed along the hero's facing with
// a spin and takes 50 damage, and the volume closes; it also closes once the kick has passed its
// striking part. The motor opens it.
#pragma once

#include "damage/MeleeBlow.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class Collider;
class Rigidbody;

class KickImact : public Behaviour<KickImact>, public MeleeBlow {
  public:
    static constexpr float k_traffic_forward_force = 150000000.0f; // newtons
    static constexpr float k_traffic_up_force = 1750000.0f;        // newtons
    static constexpr float k_traffic_torque = 100000.0f;           // newton-metres per unit axis
    static constexpr float k_police_forward_force = 6000000.0f;    // newtons
    static constexpr float k_police_up_force = 900000.0f;          // newtons
    static constexpr float k_police_torque = 1000000.0f;           // newton-metres per unit axis
    static constexpr int k_kick_damage = 50;
    int blow_damage() const override { return k_kick_damage; }
    // The pushes above act for one physics step, which would launch a 1.2 t traffic car at
    // 2.5 km/s; the launch is capped so a kicked car flies a few tens of metres and stays in town.
    static constexpr float k_max_kick_speed = 18.0f; // m/s along the ground
    static constexpr float k_max_kick_lift = 8.0f;   // m/s upwards
    static constexpr float k_close_moment = 0.48f;   // normalised time of "KB_p_MidKickFront_R"

    static void describe(Describe<KickImact>&) {}

  protected:
    void update() override;
    void on_trigger_enter(Collider& other) override;

  private:
    void CloseVolume();
    /// Pushes `body` with `push` newtons over one physics step, its launch capped as above.
    static void Launch(Rigidbody& body, Vec3 push);
};
