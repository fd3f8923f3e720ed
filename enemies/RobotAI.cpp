#include "enemies/RobotAI.h"

#include "damage/DamageManager.h"
#include "enemies/HumanoidAI.h"
#include "platform/app/Log.h"
#include "platform/core/OncePerScene.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Rigidbody.h"

#include <cstdint>

namespace {
// A robot without a car-death effect warns once per scene run.
OncePerScene no_car_effect_warning;
} // namespace

void RobotAI::awake() {
    // How the template has it, for a pooled robot's next life.
    rest_body_.record(game_object());
    if (navAgent) rest_update_rotation_ = navAgent->update_rotation;
    if (const DamageManager* damage = get_component<DamageManager>()) {
        rest_effect_ = damage->Effect;
        rest_can_destroy_ = damage->CanDestroy;
    }
}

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
    // The model takes the robot's target when it first appears; a pooled robot's model woke in an
    // earlier life and is handed it here.
    if (::HumanoidAI* fighter = HumanoidAI->get_component<::HumanoidAI>()) fighter->Target = Target;
    HumanoidAI->set_active(true);
    // Shown for the first time, the model's controller starts from its defaults: a robot killed
    // while it unfolded still plays its death.
    if (dead) HumanoidAIAnim->set_bool("dead", true);
}

void RobotAI::Die() {
    // It dies once: a second call would schedule a second removal (or a second car-form effect).
    if (dead) return;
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
        if (no_car_effect_warning.first(scene())) {
            Log::warning("RobotAI: '" + game_object().path() +
                         "' died in car form without a CarDeadEffect; removed without an effect");
        }
        put_away();
        return;
    }
    const bool pooled = scene().extension<KitPool>().owns(game_object());
    if (DamageManager* damage = get_component<DamageManager>()) {
        damage->Effect = CarDeadEffect;
        // A pooled robot is only switched off by its death, to come back as a later spawn.
        if (pooled) damage->CanDestroy = false;
        damage->Dead();
    }
    if (pooled)
        invoke("put_away", k_car_remove_delay);
    else
        destroy(game_object(), k_car_remove_delay);
}

void RobotAI::DeadNDisappear() {
    game_object().set_layer(static_cast<int>(none.bits));
    if (Rigidbody* body = get_component<Rigidbody>()) {
        body->set_mass(1.0f);
        body->set_use_gravity(true);
        body->set_is_kinematic(false);
    }
    if (scene().extension<KitPool>().owns(game_object())) {
        if (navAgent) navAgent->set_enabled(false);
        invoke("put_away", k_body_life);
        return;
    }
    if (navAgent) destroy(*navAgent);
    destroy(game_object(), k_body_life);
}

void RobotAI::put_away() {
    // Back to the pool, made as new for a later spawn; a robot the pool did not make is removed.
    if (scene().extension<KitPool>().release(game_object())) reset_to_rest();
}

void RobotAI::reset_to_rest() {
    cancel_invoke();
    TransformState = TransformStates::car;
    LastTransformState = TransformStates::car;
    Target = Ref<GameObject>();
    distance = 0.0f;
    // Spawned without a rotation: heading 0, as start() would find it.
    YPrevAngle = 0.0f;
    m_Yaw = 0.0f;
    dead = false;
    if (GameObject* car = TransformableBot.try_get()) car->set_active(true);
    if (GameObject* model = HumanoidAI.try_get()) {
        model->set_active(false);
        if (::HumanoidAI* fighter = model->get_component<::HumanoidAI>()) fighter->reset_to_rest();
    }
    rest_body_.restore(game_object());
    if (navAgent) {
        navAgent->update_rotation = rest_update_rotation_;
        navAgent->set_enabled(true);
    }
    if (DamageManager* damage = get_component<DamageManager>()) {
        damage->Effect = rest_effect_;
        damage->CanDestroy = rest_can_destroy_;
    }
}
