// A street fighter (the rhino brute is one, named "Rhino"): walks up to the hero, faces it and
// attacks every punchRate seconds with a random kick, top punch or ground attack, each costing the
// hero 20 hit points when it starts. An attack that lands while the hero is inside the fighter's
// reach volume lays the hero down as its ragdoll double; 7 s later the hero is back where the
// double lies.
#pragma once

#include "damage/FightOnFoot.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Ref.h"
#include "platform/core/TemplateRef.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"

#include <cstdint>

class Animator;
class Collider;

class FightingPed : public Behaviour<FightingPed>, public FightOnFoot {
  public:
    /// A knockdown switches the fighter off while it lies and on again once it is up.
    void set_fighting(bool on) override { set_enabled(on); }
    /// The fighter's own mover.
    Ref<NavMeshAgent> navAgent;
    /// The hero: chased, faced and hit.
    Ref<GameObject> Target;
    /// Seconds between attacks; 10 while the hero lies knocked down, 7 once it is back.
    float punchRate = 2.0f;
    /// The striking hand's volume, enabled at each attack start.
    Ref<BoxCollider> HandCollider;
    /// Hit effect spawned where an attack lands (removed 2 s later).
    TemplateRef GroundImact;
    /// Copies of GroundImact made when the fighter starts, ready in the scene's effect pool.
    static constexpr std::size_t k_prepared_impacts = 6;
    /// The hero's body, hidden while its ragdoll double lies.
    Ref<GameObject> targetbrute;
    /// The hero's ragdoll double (carries StairDismount).
    Ref<GameObject> Ragdollplayer;
    /// Camera shown while the double lies.
    Ref<GameObject> ragdollcam;
    /// Where the hit effect appears (raised 0.7 m).
    Ref<GameObject> PunchImpactPosition;

    /// Damage of every attack, dealt when it starts.
    static constexpr int k_damage = 20;
    /// Metres past the agent's stopping distance that still count as in range (where the agent
    /// halts when it arrives).
    static constexpr float k_arrival_slack = 0.05f;

    /// Turns towards the hero by a share of the remaining heading (shorter arc), keeping pitch
    /// and roll.
    void UpdateRotation();
    /// Lays the hero down as its ragdoll double, if it is inside the reach volume and not lying
    /// as its double already.
    void applyragdollonplayer();
    /// Ends the long interval after a landing ("backrealplayer", 7 s after it) and, when this
    /// fighter's blow laid the hero down and the double still lies, puts the hero back there.
    void backrealplayer();
    /// Ends the attack request of the animation ("numbertozero", 0.4 s after an attack start).
    void numbertozero();

    /// For inspection: the current attack (1 kick, 2 top punch, 3 ground attack) and the time in
    /// range since it began.
    int current_attack() const { return temphitnumber; }
    float elapsed_rate() const { return rate; }
    bool player_in_reach() const { return checkplayerinrange; }
    /// Whether the current attack has landed.
    bool attack_landed() const { return !effectonetime; }

    static void describe(Describe<FightingPed>& d) {
        MH_FIELDS(d, navAgent, Target, punchRate, HandCollider, GroundImact, targetbrute, Ragdollplayer,
                  ragdollcam, PunchImpactPosition);
        MH_METHODS(d, UpdateRotation, applyragdollonplayer, backrealplayer, numbertozero);
    }

  protected:
    void start() override;
    void update() override;
    void on_trigger_stay(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

  private:
    /// Whether the current attack lands this frame (its state past its landing time, once).
    bool lands_now(const Animator& animator) const;
    void land();
    float heading() const;

    Ref<Animator> animator_;
    float distance = 0.0f;
    float YPrevAngle = 0.0f;
    float m_Yaw = 0.0f;
    bool punch = false;
    bool canPunch = false;
    float rate = 0.0f;
    std::int32_t temphitnumber = 0;
    bool checkplayerinrange = true;
    bool effectonetime = true;
    bool laid_down_ = false; // this fighter's blow laid the hero down; its restoration is due
};
