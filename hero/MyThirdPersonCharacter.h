// The hero motor: moves the capsule by the animation's root motion, turns it, jumps and crouches,
// keeps it grounded, drives the hero's animation controller, starts the attacks and their
// effects, and ends the hero when it dies.
//
// The motion side lives in MyThirdPersonCharacter.cpp, the attacks and effects in
// MyThirdPersonCharacterAttacks.cpp.
#pragma once

#include "damage/DeathRoutine.h"
#include "enemies/HeroForm.h"
#include "hero/CharaterModes.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/TemplateRef.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

#include <cstdint>

class MyThirdPersonCharacter : public Behaviour<MyThirdPersonCharacter>,
                               public HeroForm,
                               public DeathRoutine {
  public:
    /// Current mode; the input component sets it every frame.
    CharaterModes CharacterMode = CharaterModes::Adventure;
    /// Kick button pressed (written by the input component).
    bool kick = false;
    /// Plays the top-punch sound.
    Ref<AudioSource> audio;
    /// The top-punch sound.
    Asset<AudioClip> flysound;
    /// "GroundPunch", "GroundPunch1", "GroundPunch2" held (written by the input component).
    bool groundPunch = false;
    bool groundPunch1 = false;
    bool groundPunch2 = false;
    /// Optional camera rig whose heading the hero follows in combat mode.
    Ref<GameObject> Camera_;
    /// Optional hand IK goals.
    Ref<GameObject> LeftHandIK;
    Ref<GameObject> RightHandIK;
    /// Optional weapon, aimed along the main camera.
    Ref<GameObject> Gun;
    /// Turn rate at full forward speed, degrees/s.
    float m_MovingTurnSpeed = 360.0f;
    /// Turn rate when standing, degrees/s.
    float m_StationaryTurnSpeed = 180.0f;
    /// Upward speed of a jump, m/s.
    float m_JumpPower = 12.0f;
    /// Gravity factor while airborne (1-4).
    float m_GravityMultiplier = 2.0f;
    /// Phase offset of the run cycle used to pick the leading leg.
    float m_RunCycleLegOffset = 0.2f;
    /// Scales the root-motion speed.
    float m_MoveSpeedMultiplier = 1.0f;
    /// Animation speed while moving on the ground.
    float m_AnimSpeedMultiplier = 1.0f;
    /// Current length of the ground ray, metres.
    float m_GroundCheckDistance = 0.1f;
    /// Highest obstacle the hero walks up onto instead of stopping against it, metres.
    float m_StepHeight = 1.2f;
    /// Layers that count as ground / as a ceiling over a crouching hero (bit per layer).
    LayerMask GroundLayer = 0xffffffffu;
    LayerMask HeadLayer = 0u;
    bool m_IsGrounded = false;
    /// The ground ray length as the scene gave it.
    float m_OrigGroundCheckDistance = 0.1f;
    static constexpr float k_Half = 0.5f;
    /// Turn command: radians in adventure mode, the move's x in combat mode.
    float m_TurnAmount = 0.0f;
    /// Forward command, -1..1.
    float m_ForwardAmount = 0.0f;
    Vec3 m_GroundNormal{0.0f, 1.0f, 0.0f};
    /// Standing capsule height (metres) and centre.
    float m_CapsuleHeight = 0.0f;
    Vec3 m_CapsuleCenter{0.0f};
    Ref<CapsuleCollider> m_Capsule;
    bool m_Crouching = false;
    /// Heading change of the last physics step (combat mode), degrees.
    float m_Yaw = 0.0f;
    /// Heading at the end of the last physics step, degrees.
    float m_PrevAngleY = 0.0f;
    /// 1 when armed, else 0 (written by the input component).
    int armed = 0;
    /// Fire / ground punch held (written by the input component).
    bool fire = false;
    /// Optional effect shown while rising fast from a jump, and its live clone.
    TemplateRef flyingeffect;
    Ref<GameObject> FObj;
    /// Landing effect.
    TemplateRef JumpEffect;
    /// A flying effect was shown since the last landing.
    bool jumped = false;
    /// A top-punch leap is due / may be armed.
    bool checkpunch = false;
    bool checkpunch1 = false;
    /// Ground-attack impact effect, and its live clone.
    TemplateRef GroundImact;
    Ref<GameObject> rhino;
    Ref<GameObject> GImapct;
    /// Where the first and the second ground attack hit.
    Ref<GameObject> PunchImpactPosition;
    Ref<GameObject> HandImpactPosition;
    /// The kick's and the grabbing hand's trigger volumes.
    Ref<BoxCollider> kickCollider;
    Ref<BoxCollider> HandCollider;
    /// The hero has died.
    bool dead = false;
    /// What the enemies aim at: the hero while he lives.
    TargetForm target_form() const override { return dead ? TargetForm::None : TargetForm::Hero; }
    /// Pending animation triggers, fired at the next physics step.
    bool carPick = false;
    bool carThrow = false;
    bool carpick_jthrow = false;
    bool tankroll = false;
    bool top_punch = false;

    /// The one entry point of motion, once per physics step: a world-space move (length up to
    /// 1 in adventure mode), the crouch flag and the jump request.
    void Move(Vec3 move, bool crouch, bool jump);
    /// Plays the death, removes input and motion, and starts the level-failed sequence.
    void die();
    void run_death() override { die(); }

    // [Attacks] bound to on-screen buttons and animation events by name.
    void PickTheCar();
    void ThrowTheCar();
    void pick_jumpthrowcar();
    void Tank_roller();
    void TankPickup();
    void toppunch();

    /// The hero's heading (rotation about the vertical axis), degrees in [0, 360).
    float heading() const;

    bool wants_animator_move() const override { return true; }

    static void describe(Describe<MyThirdPersonCharacter>& d);

  protected:
    void start() override;
    void on_disable() override;
    void on_animator_move() override;
    void on_animator_ik(int layer) override;

  private:
    void CheckGroundStatus();
    /// Whether the capsule rests on something below its lower hemisphere that the ground ray
    /// misses (a box's edge beside the feet).
    bool RestsOnAnEdge() const;
    void HandleGroundedMovement(bool crouch, bool jump);
    void HandleAirborneMovement();
    void ScaleCapsuleForCrouching(bool crouch);
    void ApplyExtraTurnRotation();
    void RotateTowardsCamera();
    void UpdateAnimator(Vec3 move);
    // Attack side of the animation update.
    void FirePendingTriggers();
    void CheckTopPunchWindow();
    void SpawnGroundImpacts();
    void UpdateFlyingEffect();
    void DropFlyingEffect();

    Ref<Rigidbody> m_Rigidbody;
    Ref<Animator> m_Animator;
    Ref<GameObject> main_camera_; // the one the gun aims along, while it stays the main camera
};
