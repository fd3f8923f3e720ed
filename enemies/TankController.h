// A tank: drives towards the hero over the walkable surface, halts 40 m short of it and turns to
// face it; the hero's hands knock it about; SpawnDeadIts swaps it for its wreck.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/TemplateRef.h"
#include "platform/nav/NavMeshAgent.h"

class TankController : public Behaviour<TankController> {
  public:
    /// What the tank chases and faces: the hero.
    Ref<GameObject> Target;
    /// The tank's own path-following mover.
    Ref<NavMeshAgent> NavAgent;
    /// The wreck (also what the hero holds after picking a tank up).
    TemplateRef DeadIts;
    /// A camera rig with a FollowCamera that shows the wreck.
    Ref<GameObject> cam;

    /// Nearer than this (m) the tank halts and faces the hero; at exactly this it drives.
    static constexpr float k_stop_distance = 40.0f;

    /// Clones the wreck in the tank's place, shows it through `cam`, and hides the tank 0.4 s later.
    Ref<GameObject> SpawnDeadIts();
    /// Wrecks kept in the world at once when the wreck template sets no limit (WreckLimit).
    static constexpr int k_wrecks_kept = 6;
    /// Hides the tank and its map marker.
    void disableIt();

    static void describe(Describe<TankController>& d) {
        MH_FIELDS(d, Target, NavAgent, DeadIts, cam);
        MH_METHODS(d, SpawnDeadIts, disableIt);
    }

  protected:
    void update() override;
    void on_collision_enter(const Collision& collision) override;
};
