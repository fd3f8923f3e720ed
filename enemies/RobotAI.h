// A robot: drives at its target in car form, turns into a fighting robot once it comes within
// TargetDistance (for good), then follows, faces and fires at it; dies as a car (its car-death
// effect) or as a robot (death animation, a loose body, then gone).
#pragma once

#include "damage/DeathRoutine.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/EnumNames.h"
#include "platform/core/LayerMask.h"
#include "platform/core/TemplateRef.h"
#include "platform/kits/BodyRest.h"
#include "platform/nav/NavMeshAgent.h"

class RobotAI : public Behaviour<RobotAI>, public DeathRoutine {
  public:
    enum class TransformStates : int {
        car = 0,
        robot = 1,
    };

    /// Current form; `car` before the first frame, `robot` for good once within TargetDistance.
    TransformStates TransformState = TransformStates::car;
    /// The form in the previous frame.
    TransformStates LastTransformState = TransformStates::car;
    /// The hero form chased (set by the spawner).
    Ref<GameObject> Target;
    /// The robot's mover, in both forms.
    Ref<NavMeshAgent> navAgent;
    /// Distance to Target this frame, metres.
    float distance = 0.0f;
    /// Nearer than this (m) the robot transforms.
    float TargetDistance = 0.0f;
    /// The car-form model and its controller (bool "to robot").
    Ref<GameObject> TransformableBot;
    Ref<Animator> TransformableBotAnim;
    /// The robot-form model and its controller (floats "speed", "yaw", bool "dead"; layer 1 "rifle idle").
    Ref<GameObject> HumanoidAI;
    Ref<Animator> HumanoidAIAnim;
    /// Last frame's heading and the change since, degrees.
    float YPrevAngle = 0.0f;
    float m_Yaw = 0.0f;
    /// Set by Die.
    bool dead = false;
    /// The effect of a death in car form.
    TemplateRef CarDeadEffect;
    /// Its number is the layer the dead body falls on.
    LayerMask none;

    /// Heading change per second towards the target, as a fraction of the gap (robot form).
    static constexpr float k_turn_rate = 6.0f;
    /// Seconds from a robot-form death to the loose body, and from then to the removal.
    static constexpr float k_disappear_delay = 10.0f;
    static constexpr float k_body_life = 3.0f;
    /// Seconds from a car-form death to the removal at the latest.
    static constexpr float k_car_remove_delay = 10.0f;

    /// The car model's transformation has played out: the robot model takes over.
    void TransformationComplete();
    /// The damage model's call when the hit points run out.
    void Die();
    void run_death() override { Die(); }
    /// The dying robot falls as a loose body on the dead layer and goes 3 s later.
    void DeadNDisappear();
    /// The end of a dead robot: removed, or, one from the spawner's pool, switched off, made as
    /// the template has it again and given back for a later spawn.
    void put_away();
    /// As the template made it: a car again, alive, chasing nothing, its models, body, layer,
    /// agent, death effect and minimap dot as made, its guns as made. Called on a robot switched
    /// off.
    void reset_to_rest();

    static void describe(Describe<RobotAI>& d) {
        MH_FIELDS(d, TransformState, LastTransformState, Target, navAgent, distance, TargetDistance,
                  TransformableBot, TransformableBotAnim, HumanoidAI, HumanoidAIAnim, YPrevAngle, m_Yaw, dead,
                  CarDeadEffect, none);
        MH_METHODS(d, TransformationComplete, Die, DeadNDisappear, put_away);
    }

  protected:
    void awake() override;
    void start() override;
    void update() override;

  private:
    void face_target(float dt);

    // How the template has it (see reset_to_rest).
    BodyRest rest_body_;
    bool rest_update_rotation_ = true;
    TemplateRef rest_effect_;
    bool rest_can_destroy_ = false;
};

MH_ENUM_NAMES(RobotAI::TransformStates, {"car", RobotAI::TransformStates::car},
              {"robot", RobotAI::TransformStates::robot});
