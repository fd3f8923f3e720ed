// A barrel or a fuel tank that blows up: what sets it off besides a blast. The hero's kick and
// punch deal it their damage, and a heavy body meeting it fast enough (a thrown or kicked car, a
// tank wreck; not a vehicle driving on its agent) finishes it at once. Its DamageManager does the rest: the
// death effect is the blast.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class Collider;

class ExplosiveProp : public Behaviour<ExplosiveProp> {
  public:
    /// Speed, m/s, at which a heavy body meeting the prop sets it off.
    float crushSpeed = 6.0f;
    /// Mass, kg, from which a body counts as heavy (a person walking into it never does).
    float crushMass = 300.0f;

    /// What a punch (a collider tagged "HandCollider") deals, as much as a kick.
    static constexpr int k_punch_damage = 50;

    static void describe(Describe<ExplosiveProp>& d) {
        // 0 would set the prop off at any touch.
        d.field("crushSpeed", &ExplosiveProp::crushSpeed, FieldRange{0.0, 1000.0, true})
            .field("crushMass", &ExplosiveProp::crushMass, FieldRange{0.0, 1e6, true});
    }

  protected:
    void on_trigger_enter(Collider& other) override;
    void on_collision_enter(const Collision& collision) override;

  private:
    void hit(int damage);
};
