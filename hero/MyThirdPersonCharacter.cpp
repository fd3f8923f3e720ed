// The hero motor's motion side: ground check, turning, jumping, crouching, root motion, IK,
// the animation parameters, and death.
#include "hero/MyThirdPersonCharacter.h"

#include "flow/GameManager.h"
#include "hero/GroundCheck.h"
#include "hero/MyThirdPersonUserControl.h"
#include "hero/StepUp.h"
#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/KitPool.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float k_damp_time = 0.1f;      // seconds, for the damped parameters
constexpr float k_rising_ray = 0.01f;    // ground ray while rising, metres
constexpr float k_camera_follow = 6.0f;  // fraction of the heading gap closed per second (combat)
constexpr float k_fail_delay = 3.0f;     // seconds from death to the failure dialog
constexpr float k_aim_distance = 100.0f; // metres ahead of the hero the gun aims at
// Resting on an edge: the sphere swept down from the capsule's lower hemisphere, as a share of
// the capsule's radius, and how far beyond the ground ray it may look (share of the radius).
constexpr float k_foot_sphere = 0.9f;
constexpr float k_foot_reach = 0.35f;
constexpr float k_resting_fall = 1.0f;  // m/s: moving down slower than this still counts as resting
constexpr float k_resting_rise = 0.5f;  // m/s: moving up faster than this is a jump or a knock
constexpr float k_steepest_edge = 0.5f; // the cosine of the steepest contact that still carries
} // namespace

void MyThirdPersonCharacter::describe(Describe<MyThirdPersonCharacter>& d) {
    MH_FIELDS(d, CharacterMode, kick, audio, flysound, groundPunch, groundPunch1, groundPunch2, Camera_,
              LeftHandIK, RightHandIK, Gun, m_MovingTurnSpeed, m_StationaryTurnSpeed, m_JumpPower,
              m_GravityMultiplier, m_RunCycleLegOffset, m_MoveSpeedMultiplier, m_AnimSpeedMultiplier,
              m_GroundCheckDistance, m_StepHeight, GroundLayer, HeadLayer, armed, fire, flyingeffect,
              JumpEffect, GroundImact, rhino, PunchImpactPosition, HandImpactPosition, kickCollider,
              HandCollider, dead);
    MH_METHODS(d, die, PickTheCar, ThrowTheCar, pick_jumpthrowcar, Tank_roller, TankPickup, toppunch);
}

float MyThirdPersonCharacter::heading() const {
    return transform().euler_angles().y;
}

void MyThirdPersonCharacter::start() {
    jumped = false;
    m_Animator = get_component<Animator>();
    m_Rigidbody = get_component<Rigidbody>();
    m_Capsule = get_component<CapsuleCollider>();
    m_CapsuleHeight = m_Capsule->height();
    m_CapsuleCenter = m_Capsule->center();
    // Only this component turns the hero; the physics never tips or spins it.
    m_Rigidbody->set_constraints(m_Rigidbody->constraints() | RigidbodyConstraints::FreezeRotation);
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
    m_PrevAngleY = heading();
}

void MyThirdPersonCharacter::on_disable() {
    DropFlyingEffect();
}

void MyThirdPersonCharacter::Move(Vec3 move, bool crouch, bool jump) {
    switch (CharacterMode) {
    case CharaterModes::Combat:
        CheckGroundStatus();
        m_TurnAmount = move.x;
        m_ForwardAmount = move.z;
        if (Camera_) RotateTowardsCamera();
        m_Yaw = math::delta_angle(m_PrevAngleY, heading());
        break;
    case CharaterModes::Adventure:
        if (glm::length(move) > 1.0f) move = glm::normalize(move);
        move = transform().inverse_transform_direction(move);
        CheckGroundStatus();
        move = math::project_on_plane(move, m_GroundNormal);
        m_TurnAmount = std::atan2(move.x, move.z);
        m_ForwardAmount = move.z;
        ApplyExtraTurnRotation();
        break;
    default:
        break;
    }

    if (m_IsGrounded) {
        if (jumped) {
            // Landing after a flying effect: the dust cloud, and a top-punch leap may arm again.
            jumped = false;
            scene().extension<KitPool>().acquire(JumpEffect.get(), transform().position(), math::identity());
            checkpunch1 = true;
        }
        if (checkpunch) {
            checkpunch = false;
            jump = true; // the top-punch leap
        }
        HandleGroundedMovement(crouch, jump);
    } else {
        HandleAirborneMovement();
    }
    ScaleCapsuleForCrouching(crouch);
    UpdateAnimator(move);
    m_PrevAngleY = heading();
}

void MyThirdPersonCharacter::CheckGroundStatus() {
    Vec3 normal = math::k_up;
    if (GroundCheck::ray(transform().position(), m_GroundCheckDistance, GroundLayer, normal)) {
        GroundCheck::record(true, normal, m_IsGrounded, m_GroundNormal, *m_Animator);
    } else {
        // On an edge: level ground for steering, since an edge has no surface of its own to follow.
        GroundCheck::record(RestsOnAnEdge(), math::k_up, m_IsGrounded, m_GroundNormal, *m_Animator);
    }
}

bool MyThirdPersonCharacter::RestsOnAnEdge() const {
    // The ray from the feet' centre misses, but the capsule's rounded bottom may sit on the edge
    // of a box (a wreck, a prop) beside it, or on anything solid the capsule cannot pass through
    // (a car's roof). Neither rising (a jump) nor falling counts.
    const float vertical = m_Rigidbody->velocity().y;
    if (vertical > k_resting_rise || vertical < -k_resting_fall) return false;
    const CapsuleCollider& capsule = *m_Capsule;
    const float radius = capsule.radius();
    if (!(radius > 0.0f)) return false;
    const float low = std::max(0.0f, capsule.height() * k_Half - radius);
    const Vec3 foot = transform().transform_point(capsule.center()) - math::k_up * low;
    const float sphere = radius * k_foot_sphere;
    RaycastHit hit;
    if (!Physics::sphere_cast(foot, sphere, -math::k_up, hit, radius * k_foot_reach + m_GroundCheckDistance,
                              GroundLayer.bits | CollisionMatrix::mask(game_object().layer()),
                              QueryTriggerInteraction::Ignore))
        return false;
    return hit.normal.y >= k_steepest_edge;
}

void MyThirdPersonCharacter::HandleGroundedMovement(bool crouch, bool jump) {
    if (!jump || crouch) return;
    const AnimatorStateInfo base = m_Animator->get_current_state_info(0);
    if (!base.is_name("Grounded") && !base.is_name("Movement")) return;
    const Vec3 v = m_Rigidbody->velocity();
    m_Rigidbody->set_velocity(Vec3(v.x, m_JumpPower, v.z));
    m_IsGrounded = false;
    m_Animator->set_apply_root_motion(false);
    m_GroundCheckDistance = 0.1f;
}

void MyThirdPersonCharacter::HandleAirborneMovement() {
    // Extra gravity so the hero falls at m_GravityMultiplier times normal gravity. Applied as an
    // acceleration so the fall does not depend on the body's mass.
    const Vec3 g = Physics::gravity();
    m_Rigidbody->add_force(g * m_GravityMultiplier - g, ForceMode::Acceleration);
    m_GroundCheckDistance = m_Rigidbody->velocity().y < 0.0f ? m_OrigGroundCheckDistance : k_rising_ray;
}

void MyThirdPersonCharacter::ScaleCapsuleForCrouching(bool crouch) {
    CapsuleCollider& capsule = *m_Capsule;
    if (m_IsGrounded && crouch) {
        if (m_Crouching) return;
        capsule.set_height(capsule.height() * k_Half);
        capsule.set_center(capsule.center() * k_Half);
        m_Crouching = true;
        return;
    }
    // Stand up only when nothing on the head layers is above.
    const float probe = capsule.radius() * k_Half;
    const Vec3 origin = m_Rigidbody->position() + math::k_up * probe;
    RaycastHit hit;
    if (Physics::sphere_cast(origin, probe, math::k_up, hit, m_CapsuleHeight - probe, HeadLayer,
                             QueryTriggerInteraction::Ignore)) {
        m_Crouching = true;
        return;
    }
    capsule.set_height(m_CapsuleHeight);
    capsule.set_center(m_CapsuleCenter);
    m_Crouching = false;
}

void MyThirdPersonCharacter::ApplyExtraTurnRotation() {
    // Helps the animation turn faster: the turn rate grows with the forward amount.
    const float turn_speed =
        math::lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, math::clamp01(m_ForwardAmount));
    transform().rotate(Vec3(0.0f, m_TurnAmount * turn_speed * Time::delta_time(), 0.0f), Space::Self);
}

void MyThirdPersonCharacter::RotateTowardsCamera() {
    const Vec3 e = transform().euler_angles();
    const float target = Camera_->transform().euler_angles().y;
    const float t = math::clamp01(Time::delta_time() * k_camera_follow);
    const float next = e.y + math::delta_angle(e.y, target) * t;
    transform().set_euler_angles(Vec3(e.x, next, e.z));
}

void MyThirdPersonCharacter::UpdateAnimator(Vec3 move) {
    Animator& anim = *m_Animator;
    const float dt = Time::delta_time();
    switch (CharacterMode) {
    case CharaterModes::Combat:
        anim.set_float("Forward Input", m_ForwardAmount, k_damp_time, dt);
        anim.set_float("Horizontal Input", m_TurnAmount, k_damp_time, dt);
        anim.set_integer("CharacterMode", 1);
        anim.set_float("Yaw", m_Yaw);
        break;
    case CharaterModes::Adventure:
        anim.set_integer("CharacterMode", 0);
        anim.set_float("Forward", m_ForwardAmount, k_damp_time, dt);
        anim.set_float("Turn", m_TurnAmount, k_damp_time, dt);
        break;
    default:
        break;
    }
    FirePendingTriggers();
    CheckTopPunchWindow();

    anim.set_bool("Fire", fire);
    anim.set_integer("Armed", armed);
    anim.set_bool("kick", kick);
    if (kick) kickCollider->set_enabled(true); // the kick volume closes itself after a hit
    anim.set_bool("GroundAttack", groundPunch);
    anim.set_bool("GroundAttack1", groundPunch1);
    anim.set_bool("GroundAttack2", groundPunch2);
    anim.set_bool("Crouch", m_Crouching);
    anim.set_bool("OnGround", m_IsGrounded);
    if (!m_IsGrounded) anim.set_float("Jump", m_Rigidbody->velocity().y);

    SpawnGroundImpacts();

    // Which leg leads in the run cycle, so a jump from a run starts from the right foot.
    const float t = anim.get_current_state_info(0).normalized_time + m_RunCycleLegOffset;
    const float cycle = t - std::floor(t);
    const float jump_leg = (cycle < k_Half ? 1.0f : -1.0f) * m_ForwardAmount;
    if (m_IsGrounded) anim.set_float("JumpLeg", jump_leg);

    UpdateFlyingEffect();

    // Speed up walking and running with the multiplier, but never the idle or the air.
    anim.set_speed(m_IsGrounded && glm::length(move) > 0.0f ? m_AnimSpeedMultiplier : 1.0f);
}

void MyThirdPersonCharacter::on_animator_move() {
    Animator& anim = *m_Animator;
    const float dt = Time::delta_time();
    if (m_IsGrounded && dt > 0.0f) {
        // The animation moves the capsule; the physics keeps its own vertical speed.
        Vec3 v = anim.delta_position() * m_MoveSpeedMultiplier / dt;
        v.y = m_Rigidbody->velocity().y;
        m_Rigidbody->set_velocity(v);
        // A giant steps over knee-high things rather than stopping dead against them.
        if (m_Capsule) StepUp::climb(*m_Rigidbody, *m_Capsule, v, dt, GroundLayer, m_StepHeight);
    }
    if (anim.get_current_state_info(0).is_name("TankThrow")) {
        // The tank throw carries the hero with its own motion, turn included.
        anim.set_apply_root_motion(true);
        anim.apply_builtin_root_motion();
    }
}

void MyThirdPersonCharacter::on_animator_ik(int /*layer*/) {
    Animator& anim = *m_Animator;
    if (LeftHandIK) {
        anim.set_ik_position(AvatarIKGoal::LeftHand, LeftHandIK->transform().position());
        anim.set_ik_position_weight(AvatarIKGoal::LeftHand, 1.0f);
    }
    if (RightHandIK) {
        anim.set_ik_position(AvatarIKGoal::RightHand, RightHandIK->transform().position());
        anim.set_ik_position_weight(AvatarIKGoal::RightHand, 1.0f);
    }
    if (Gun) {
        // The main camera is looked up once and again only when it stops being one (a search
        // of the whole scene each frame is the dearest part of a city frame's animation).
        GameObject* cam = main_camera_.try_get();
        if (!cam || cam->is_destroying() || !cam->active_in_hierarchy() || !cam->compare_tag("MainCamera")) {
            cam = scene().find_with_tag("MainCamera");
            main_camera_ = Ref<GameObject>(cam);
        }
        if (cam) {
            const Vec3 aim = transform().position() + cam->transform().forward() * k_aim_distance;
            Gun->transform().look_at(aim);
        }
    }
}

void MyThirdPersonCharacter::die() {
    m_Animator->set_trigger("Dead");
    dead = true;
    // Input and motion stop at once; the animation controller keeps playing the death.
    if (auto* input = get_component<MyThirdPersonUserControl>()) destroy(*input);
    destroy(*this);
    // The action-controls panel keeps its last state.
    for (const auto& c : game_object().components()) {
        if (c->type_name() == "UIControlsHandler") c->set_enabled(false);
    }
    if (GameManager::instance) {
        GameManager::instance->OnFailAfter(k_fail_delay);
    } else {
        Log::warning("MyThirdPersonCharacter.die: no GameManager in the scene, the level cannot fail");
    }
}
