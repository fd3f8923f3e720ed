// A policeman climbing out of his car: only this runs while the getting-out animation plays; it
// closes the car's door at 60 % and hands him to his PoliceManAI at 98 %.
#pragma once

#include "damage/DamageManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"

class PoliceCar;
class PoliceManAI;

class PoliceManKickStart : public Behaviour<PoliceManKickStart> {
  public:
    /// His animation controller (layer 0 plays "GettingOutOfVehicle").
    Ref<Animator> Anim;
    /// His mover, collider, AI and hit points: disabled in the template, enabled here.
    Ref<NavMeshAgent> navAgent;
    Ref<PoliceManAI> PolicManAi;
    Ref<CapsuleCollider> Cap;
    Ref<DamageManager> dam;
    /// What he goes for once out, handed to his AI.
    Ref<GameObject> Target;
    /// The car that let him out.
    Ref<PoliceCar> OriginCar;

    /// Normalised times of "GettingOutOfVehicle": past the first the door closes, past the second
    /// he is out.
    static constexpr float k_close_door_moment = 0.6f;
    static constexpr float k_out_moment = 0.98f;

    /// Sets OriginCar and keeps its door: the car drops its PoliceCar behaviour the frame after
    /// releasing him, long before the door closes, but its animation controller stays.
    void set_origin(PoliceCar& car);
    /// Back in the car, as the template has him: only this switched on, his mover, collider, AI
    /// and hit points off, no target and no car. Called on a pooled policeman switched off.
    void reset_to_rest();

    static void describe(Describe<PoliceManKickStart>& d);

  protected:
    void update() override;

  private:
    Ref<Animator> door_;
};
