// A police car: drives at its target, and once it has come to a full stop within TargetDistance it
// opens its door and lets out its policeman; a frame later it is left parked where it stopped.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/TemplateOf.h"
#include "platform/kits/BodyRest.h"
#include "platform/nav/NavMeshAgent.h"

class PoliceAISpawner;
class PoliceManKickStart;

class PoliceCar : public Behaviour<PoliceCar> {
  public:
    /// What the car chases; set by the spawner.
    Ref<GameObject> Target;
    /// The car's mover.
    Ref<NavMeshAgent> navAgent;
    /// The door animation (triggers "Open" and "Close").
    Ref<Animator> CarAnim;
    /// Distance to Target this frame, metres.
    float distance = 0.0f;
    /// How close to Target counts as arrived, metres. Must exceed the agent's stopping distance,
    /// or the car halts before it arrives and never releases its policeman.
    float TargetDistance = 0.0f;
    /// The car is (or was last) inside TargetDistance; at exactly TargetDistance it keeps its value.
    bool ReachedOnce = false;
    /// The car's position in the previous frame (the origin before the first).
    Vec3 PrevPos{0.0f};
    /// The policeman is out: the car's chase ends on the next frame (a car from its spawner's pool
    /// keeps its behaviour and agent, switched off, for its next spawn).
    bool StopThisNonsense = false;
    /// The policeman to release.
    TemplateOf<PoliceManKickStart> PoliceMan;
    /// Where (position and rotation) the policeman appears, at the car's door.
    Ref<GameObject> SpawnPoint;
    /// The spawner that made this car; set by the spawner.
    Ref<PoliceAISpawner> PAIS;

    /// Back as the template made it, ready to be dropped again by its spawner: chasing nothing,
    /// its agent and chase switched on, its body carried by the agent, its layer and minimap dot
    /// back. Called on a car switched off in its spawner's pool.
    void reset_to_rest();

    static void describe(Describe<PoliceCar>& d);

  protected:
    void awake() override;
    void update() override;
    /// Picked up by the hero's hand: the agent would pull the held car back onto the streets
    /// every frame, so it is switched off; the car drives no more, held, flying or lying.
    void on_transform_parent_changed() override;

  private:
    void release_policeman();

    // The car as its template made it (see reset_to_rest).
    BodyRest rest_body_;
};
