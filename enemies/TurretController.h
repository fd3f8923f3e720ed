// A pointer-fired rocket turret: while the primary pointer button is held it launches one rocket
// per `delay` seconds, from its launch points in turn, pushed towards the world's left.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/TemplateOf.h"
#include "platform/physics/Rigidbody.h"

#include <vector>

class TurretController : public Behaviour<TurretController> {
  public:
    /// The rocket cloned for each launch.
    TemplateOf<Rigidbody> rocket;
    /// Launch points, used in turn (a full volley has k_cycle of them).
    std::vector<Ref<GameObject>> rocketSpawn;
    /// Scale of the push each rocket gets (a continuous force of rocketSpeed x frame time).
    float rocketSpeed = 0.0f;
    /// Seconds at least between two rockets.
    float delay = 1.0f;
    /// Seconds since the last rocket (counts from the level's start, also while the button is up).
    float nextFire = 0.0f;
    /// The launch point the next rocket leaves from.
    int rocketIndex = 0;

    /// Launch points in one volley.
    static constexpr int k_cycle = 16;

    /// Launches one rocket now from the current launch point. With fewer than k_cycle points the
    /// volley wraps at the end of the list; with none nothing is launched.
    void Shoot();

    static void describe(Describe<TurretController>& d) {
        MH_FIELDS(d, rocket, rocketSpawn, rocketSpeed, delay);
        d.field("rocketSpawn", &TurretController::rocketSpawn, FieldCount{1, 64})
            .field("rocketSpeed", &TurretController::rocketSpeed, field_range::between(0, 1e7))
            .field("delay", &TurretController::delay, FieldRange{0.0, 3600.0, true});
        d.method("Shoot", &TurretController::Shoot);
    }

  protected:
    void update() override;
};
