// The dragon's motor: walks on the ground at a set speed, leaps, flies (hovering, climbing and
// diving), breathes fire, drives the dragon's animation controller, and ends the level when the
// dragon dies.
#pragma once

#include "damage/DeathRoutine.h"
#include "enemies/HeroForm.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/LayerMask.h"
#include "platform/physics/Rigidbody.h"

class DragonController : public Behaviour<DragonController>, public HeroForm, public DeathRoutine {
  public:
    /// Upward speed of the leap, m/s.
    float m_JumpPower = 12.0f;
    /// Gravity factor while falling.
    float m_GravityMultiplier = 2.0f;
    /// Phase offset of the walk cycle used to pick the leading leg.
    float m_RunCycleLegOffset = 0.2f;
    /// Animation speed while moving on the ground.
    float m_AnimSpeedMultiplier = 1.0f;
    /// Current length of the ground ray, metres.
    float m_GroundCheckDistance = 0.1f;
    /// Layers that count as ground (streets and rooftops).
    LayerMask GroundLayer = 0xffffffffu;
    bool m_IsGrounded = false;
    /// The ground ray length as the scene gave it.
    float m_OrigGroundCheckDistance = 0.1f;
    /// Turn rate at full forward speed / standing, degrees/s.
    float m_MovingTurnSpeed = 360.0f;
    float m_StationaryTurnSpeed = 180.0f;
    /// Speed at full forward command, on the ground and in flight, m/s.
    float MaxSpeed = 10.0f;
    /// Turn command, radians.
    float m_TurnAmount = 0.0f;
    /// Forward command.
    float m_ForwardAmount = 0.0f;
    /// Normal of the ground below; straight up when airborne.
    Vec3 m_GroundNormal{0.0f, 1.0f, 0.0f};
    /// The fire button is held (written by the input).
    bool fire = false;
    /// Flight mode: gravity off, height held.
    bool inAir = false;
    /// The fire-breath effect, shown during the breath animations.
    Ref<GameObject> fireFx;
    /// Climb and dive buttons held (written by the input).
    bool upButton = false;
    bool downBtn = false;
    /// The dragon has died. Policemen and robots read it to stop firing at the dragon.
    bool dead = false;
    /// What the enemies aim at: the dragon while it lives.
    TargetForm target_form() const override { return dead ? TargetForm::None : TargetForm::Dragon; }
    /// The dragon's on-screen control panel, and the on-foot hero's.
    Ref<GameObject> Controls;
    Ref<GameObject> RobotControls;

    /// The one motion command, once per physics step: a world-space move and the jump request.
    void Move(Vec3 move, bool jump);
    /// The dragon's death: the fire goes out, it falls, the death plays and the level fails.
    void Die();
    void run_death() override { Die(); }
    /// Enters flight mode (the delayed call 1.2 s after a leap).
    void ForceFly();

    bool wants_animator_move() const override { return true; }

    static void describe(Describe<DragonController>& d) {
        MH_FIELDS(d, m_JumpPower, m_GravityMultiplier, m_RunCycleLegOffset, m_AnimSpeedMultiplier,
                  m_GroundCheckDistance, GroundLayer, m_IsGrounded, m_MovingTurnSpeed, m_StationaryTurnSpeed,
                  MaxSpeed, m_ForwardAmount, fire, inAir, fireFx, upButton, downBtn, dead, Controls,
                  RobotControls);
        // Speeds, jump and gravity become forces on the dragon's body.
        d.field("m_JumpPower", &DragonController::m_JumpPower, field_range::between(0, 1000))
            .field("m_GravityMultiplier", &DragonController::m_GravityMultiplier,
                   field_range::between(0, 100))
            .field("m_AnimSpeedMultiplier", &DragonController::m_AnimSpeedMultiplier,
                   field_range::between(0, 100))
            .field("m_GroundCheckDistance", &DragonController::m_GroundCheckDistance,
                   field_range::between(0, 100))
            .field("m_MovingTurnSpeed", &DragonController::m_MovingTurnSpeed, field_range::between(0, 36000))
            .field("m_StationaryTurnSpeed", &DragonController::m_StationaryTurnSpeed,
                   field_range::between(0, 36000))
            .field("MaxSpeed", &DragonController::MaxSpeed, field_range::between(0, 1000));
        MH_METHODS(d, Die, ForceFly);
    }

  protected:
    void start() override;
    void update() override;
    void on_animator_move() override;

  private:
    void CheckGroundStatus();
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(bool jump);
    void HandleAirborneMovement(Vec3 move, bool jump);
    void UpdateAnimator(Vec3 move);

    Ref<Animator> m_Animator;
    Ref<Rigidbody> m_Rigidbody;
};
