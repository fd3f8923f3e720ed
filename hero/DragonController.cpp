// The dragon's motor.
#include "hero/DragonController.h"

#include "flow/GameManager.h"
#include "hero/DragonUserInput.h"
#include "hero/GroundCheck.h"
#include "platform/app/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

#include <cmath>

namespace {
constexpr float k_damp_time = 0.1f;   // seconds, for the damped forward parameter
constexpr float k_rising_ray = 0.01f; // ground ray while rising, metres
constexpr float k_fly_after = 1.2f;   // seconds from a leap to flight
constexpr float k_climb_rate = 6.0f;  // m/s of vertical speed gained or lost per second of "Up"/"Down"
constexpr float k_fire_from = 0.2f;   // the flames show between these normalised times of a breath
constexpr float k_fire_until = 0.9f;
constexpr float k_fail_delay = 5.0f; // seconds from death to the failure dialog
} // namespace

void DragonController::start() {
    inAir = false;
    m_Animator = get_component<Animator>();
    m_Rigidbody = get_component<Rigidbody>();
    m_Rigidbody->set_constraints(RigidbodyConstraints::FreezeRotation);
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void DragonController::update() {
    // The hero's panel is also switched off when something else showed it again (the game's
    // controls coming back after a dialog), so that the two panels are never on together.
    if (Time::time_scale() > 0.0f && (!Controls->active_self() || RobotControls->active_self())) {
        Controls->set_active(true);
        RobotControls->set_active(false);
    }
}

void DragonController::Move(Vec3 move, bool jump) {
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    move = transform().inverse_transform_direction(move);
    CheckGroundStatus();
    move = math::project_on_plane(move, m_GroundNormal);
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;
    ApplyExtraTurnRotation();
    if (m_IsGrounded) {
        // While breathing fire on the ground the dragon keeps the velocity it had.
        if (!fire) m_Rigidbody->set_velocity(transform().forward() * MaxSpeed * m_ForwardAmount);
        HandleGroundedMovement(jump);
    } else {
        HandleAirborneMovement(move, jump);
    }
    UpdateAnimator(move);
}

void DragonController::CheckGroundStatus() {
    Vec3 normal = math::k_up;
    const bool grounded =
        GroundCheck::ray(transform().position(), m_GroundCheckDistance, GroundLayer, normal);
    GroundCheck::record(grounded, normal, m_IsGrounded, m_GroundNormal, *m_Animator);
}

void DragonController::ApplyExtraTurnRotation() {
    const float turn_speed =
        math::lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, math::clamp01(m_ForwardAmount));
    transform().rotate(Vec3(0.0f, m_TurnAmount * turn_speed * Time::delta_time(), 0.0f), Space::Self);
}

void DragonController::HandleGroundedMovement(bool jump) {
    if (!jump || !m_Animator->get_current_state_info(0).is_name("GroundMovment")) return;
    const Vec3 v = m_Rigidbody->velocity();
    m_Rigidbody->set_velocity(Vec3(v.x, m_JumpPower, v.z));
    m_IsGrounded = false;
    m_Animator->set_apply_root_motion(false);
    m_GroundCheckDistance = 0.1f;
    invoke("ForceFly", k_fly_after);
}

void DragonController::ForceFly() {
    inAir = true;
    m_Rigidbody->set_use_gravity(false);
}

void DragonController::HandleAirborneMovement(Vec3 move, bool jump) {
    Rigidbody& body = *m_Rigidbody;
    if (jump && m_Animator->get_current_state_info(0).is_name("Airborn Movment")) {
        // The jump button in the air toggles flight: leaving it lets gravity back in.
        Log::info(std::string("air") + (inAir ? "True" : "False"));
        const bool was = inAir;
        inAir = !inAir;
        body.set_use_gravity(was);
        return;
    }
    if (!inAir) {
        // Extra gravity so the dragon falls at m_GravityMultiplier times normal gravity, as an
        // acceleration so that the fall does not depend on the body's mass.
        const Vec3 g = Physics::gravity();
        body.add_force(g * m_GravityMultiplier - g, ForceMode::Acceleration);
        m_GroundCheckDistance = body.velocity().y < 0.0f ? m_OrigGroundCheckDistance : k_rising_ray;
        return;
    }
    const Vec3 f = transform().forward() * MaxSpeed * move.z;
    const float vy = body.velocity().y;
    // The ground ray in flight as when falling: full length on the way down, so that a dive lands
    // on a street or a roof whatever the ray was when flight began (rising, it would be 0.01 m long
    // and the dragon could never touch down without leaving flight first).
    m_GroundCheckDistance = vy < 0.0f ? m_OrigGroundCheckDistance : k_rising_ray;
    const float dt = Time::delta_time();
    if (upButton) {
        body.set_velocity(Vec3(f.x, vy + dt * k_climb_rate, f.z));
    } else if (downBtn) {
        body.set_velocity(Vec3(f.x, vy - dt * k_climb_rate, f.z));
    } else {
        body.set_velocity(f);
    }
}

void DragonController::UpdateAnimator(Vec3 move) {
    Animator& anim = *m_Animator;
    anim.set_float("Forward", m_ForwardAmount, k_damp_time, Time::delta_time());
    anim.set_bool("Fire", fire);
    if (GameObject* flames = fireFx.try_get()) {
        const AnimatorStateInfo base = anim.get_current_state_info(0);
        const bool breathing = base.is_name("breath fire") || base.is_name("fly breath fire");
        flames->set_active(breathing && base.normalized_time > k_fire_from &&
                           base.normalized_time < k_fire_until);
    }
    anim.set_bool("OnGround", m_IsGrounded);
    if (!m_IsGrounded) anim.set_float("Jump", m_Rigidbody->velocity().y);
    const float t = anim.get_current_state_info(0).normalized_time + m_RunCycleLegOffset;
    const float cycle = t - std::floor(t);
    if (m_IsGrounded) anim.set_float("JumpLeg", (cycle < 0.5f ? 1.0f : -1.0f) * m_ForwardAmount);
    anim.set_speed(m_IsGrounded && glm::length(move) > 0.0f ? m_AnimSpeedMultiplier : 1.0f);
}

void DragonController::on_animator_move() {
    // The animation's own root movement (a lunge of the breath, say) moves the body on top of the
    // motor's velocity, while the dragon stands on ground.
    // The animation may step once before this component's first frame has fetched it.
    Animator* animator = m_Animator.try_get();
    if (!animator) return;
    Animator& anim = *animator;
    if (!m_IsGrounded || !anim.apply_root_motion()) return;
    const Vec3 delta = anim.delta_position();
    if (delta != Vec3(0.0f)) m_Rigidbody->set_position(m_Rigidbody->position() + delta);
    const Quat turn = anim.delta_rotation();
    if (turn != math::identity()) transform().set_rotation(transform().rotation() * turn);
}

void DragonController::Die() {
    if (GameObject* flames = fireFx.try_get()) flames->set_active(false);
    m_Rigidbody->set_use_gravity(true);
    m_Animator->set_trigger("Dead");
    dead = true;
    if (auto* input = get_component<DragonUserInput>()) destroy(*input);
    destroy(*this);
    Controls->set_active(false);
    if (GameManager::instance) {
        GameManager::instance->OnFailAfter(k_fail_delay);
    } else {
        Log::warning("DragonController.Die: no GameManager in the scene, the level cannot fail");
    }
}
