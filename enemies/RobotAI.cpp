#include "enemies/RobotAI.h"

#include "damage/DamageManager.h"
#include "enemies/HumanoidAI.h"
#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

#include <cstdint>

namespace {
/// The scene run last warned about a robot without a car-death effect (one warning per run).
const Scene* warned_scene = nullptr;
std::uint64_t warned_load = 0;
} // namespace

void RobotAI::start() {
    TransformState = TransformStates::car;
    LastTransformState = TransformStates::car;
    YPrevAngle = transform().euler_angles().y;
}

void RobotAI::update() {
    const Vec3 target = Target->transform().position();
    distance = glm::distance(transform().position(), target);
    // Once within reach the robot stays a robot, wherever the target goes.
    if (distance < TargetDistance) TransformState = TransformStates::robot;

    if (TransformState == TransformStates::robot && LastTransformState != TransformStates::robot) {
        TransformableBotAnim->set_bool("to robot", true);
        // From here the robot turns itself towards the target; the agent only walks it.
        if (navAgent) navAgent->update_rotation = false;
    }

    if (TransformState == TransformStates::robot) {
        Animator& anim = *HumanoidAIAnim;
        // While the car still unfolds the robot model is hidden, and its controller starts from
        // its defaults when it appears: it gets its parameters from then on.
        const bool shown = anim.is_active_and_enabled();
        if (navAgent && shown) {
            const float top = navAgent->speed();
            anim.set_float("speed", top > 0.0f ? glm::length(navAgent->velocity()) / top : 0.0f);
        }
        if (!dead) face_target(Time::delta_time());
        m_Yaw = math::delta_angle(YPrevAngle, transform().euler_angles().y);
        if (shown) anim.set_float("yaw", m_Yaw);
    }

    if (navAgent && navAgent->is_active_and_enabled()) navAgent->set_destination(target);

    LastTransformState = TransformState;
    YPrevAngle = transform().euler_angles().y;
}

void RobotAI::face_target(float dt) {
    const Vec3 to_target = Target->transform().position() - transform().position();
    if (glm::length(Vec3(to_target.x, 0.0f, to_target.z)) < 1e-4f) return; // straight above or below
    const float wanted = math::to_euler(math::look_rotation(to_target)).y;
    const Vec3 e = transform().euler_angles();
    const float next = e.y + math::delta_angle(e.y, wanted) * math::clamp01(dt * k_turn_rate);
    transform().set_euler_angles(Vec3(e.x, next, e.z));
}

void RobotAI::TransformationComplete() {
    if (TransformState != TransformStates::robot) return;
    TransformableBot->set_active(false);
    HumanoidAI->set_active(true);
    // Shown for the first time, the model's controller starts from its defaults: a robot killed
    // while it unfolded still plays its death.
    if (dead) HumanoidAIAnim->set_bool("dead", true);
}

void RobotAI::Die() {
    dead = true;
    if (TransformState == TransformStates::robot) {
        if (::HumanoidAI* fighter = HumanoidAI->get_component<::HumanoidAI>()) fighter->shoot = false;
        HumanoidAIAnim->set_bool("dead", true);
        invoke("DeadNDisappear", k_disappear_delay);
        return;
    }
    if (!CarDeadEffect) {
        // The damage model would hand a death without an effect straight back here: the car is
        // taken away as it is instead.
        if (warned_scene != &scene() || warned_load != SceneManager::load_count()) {
            warned_scene = &scene();
            warned_load = SceneManager::load_count();
            Log::warning("RobotAI: '" + game_object().path() +
                         "' died in car form without a CarDeadEffect; removed without an effect");
        }
        destroy(game_object());
        return;
    }
    if (DamageManager* damage = get_component<DamageManager>()) {
        damage->Effect = CarDeadEffect;
        damage->Dead();
    }
    destroy(game_object(), k_car_remove_delay);
}

void RobotAI::DeadNDisappear() {
    game_object().set_layer(static_cast<int>(none.bits));
    if (Rigidbody* body = get_component<Rigidbody>()) {
        body->set_mass(1.0f);
        body->set_use_gravity(true);
        body->set_is_kinematic(false);
    }
    if (navAgent) destroy(*navAgent);
    destroy(game_object(), k_body_life);
}
