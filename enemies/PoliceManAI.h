// A policeman on foot: follows his target, turns to face it, aims his gun at it and fires while it
// lives; on his death he plays the death animation, falls as a loose body and is removed.
#pragma once

#include "damage/DeathRoutine.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/LayerMask.h"
#include "platform/kits/BodyRest.h"
#include "platform/nav/NavMeshAgent.h"

#include <vector>

class PoliceAISpawner;

class PoliceManAI : public Behaviour<PoliceManAI>, public DeathRoutine {
  public:
    /// What he follows and shoots at.
    Ref<GameObject> Target;
    /// Aim offset added to the target's position (not for the dragon), metres.
    Vec3 TargetOffset{0.0f};
    /// The offset in use; TargetOffset on creation.
    Vec3 TargetOffsetToUse{0.0f};
    /// His mover.
    Ref<NavMeshAgent> navAgent;
    /// Floats "speed" and "yaw", bool "dead"; layer 1 has the state "rifle idle".
    Ref<Animator> ThisAnim;
    /// His weapons, each carrying a Launcher.
    std::vector<Ref<GameObject>> WeaponLists;
    /// The gun model aimed for each weapon, same order.
    std::vector<Ref<GameObject>> GunsLists;
    /// Each gun's local rotation at creation.
    std::vector<Quat> IniPositions;
    /// Index of the weapon in use.
    int CurrentWeapon = 0;
    /// Fire on the next frame.
    bool shoot = false;
    /// Last frame's heading and the change since, degrees.
    float YPrevAngle = 0.0f;
    float m_Yaw = 0.0f;
    /// Set by Die: he no longer turns toward the target.
    bool dead = false;
    /// Its integer value is the layer of the dead body.
    LayerMask none;
    /// The spawner whose lists hold him; set by the car.
    Ref<PoliceAISpawner> PAIS;

    /// Seconds from Die to DeadNDisappear, and from there to the removal.
    static constexpr float k_death_delay = 3.0f;
    static constexpr float k_removal_delay = 3.0f;
    /// Heading change per second toward the target, as a fraction of what is left.
    static constexpr float k_turn_rate = 6.0f;
    /// Layer 1 must be this far into "rifle idle" before he fires.
    static constexpr float k_aim_moment = 0.1f;

    /// Fires the current weapon once (its launcher's interval decides whether a shot leaves).
    void LaunchWeapon();
    /// Makes `index` current and fires it when there is such a weapon.
    void LaunchWeapon(int index);
    /// Swaps the shown weapon for weapon `index` (0 <= index < number of weapons).
    void SelectWeapon(int index);
    /// His hit points ran out.
    void Die();
    void run_death() override { Die(); }
    /// Three seconds after Die: a loose body on the dead layer, out of the spawner's list, gone
    /// three seconds later.
    void DeadNDisappear();
    /// The end of a dead policeman: removed, or, one from the spawner's pool, switched off, made
    /// as the template has him again and given back for a later car.
    void put_away();
    /// As the template made him, back in the car (see PoliceManKickStart::reset_to_rest): alive,
    /// no target, his body and layer as made, his guns shown, aimed and loaded as made. Called on
    /// a policeman switched off.
    void reset_to_rest();

    static void describe(Describe<PoliceManAI>& d);

  protected:
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;

  private:
    void aim_gun(bool dragon);

    // How the template has him (see reset_to_rest).
    BodyRest rest_body_;
    std::vector<bool> weapon_shown_;
};
