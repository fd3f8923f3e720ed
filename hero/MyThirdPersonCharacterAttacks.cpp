// The hero motor's attack side: the operations buttons and animation events call, the pending
// animation triggers, the top-punch leap window, the ground-attack impacts and the jump effects.
#include "hero/MyThirdPersonCharacter.h"

#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/kits/KitPool.h"

#include <string>

namespace {
constexpr float k_impact_lift = 0.7f;       // metres above the impact point
constexpr float k_impact_lifetime = 2.0f;   // seconds
constexpr float k_tank_pickup_delay = 0.2f; // seconds from the tank roll to an open hand
constexpr float k_punch_window_start = 0.35f;
constexpr float k_punch_window_end = 0.45f;
constexpr float k_ground_attack_hit = 0.51f;
constexpr float k_ground_attack1_hit = 0.71f;
constexpr float k_fly_rise = 0.5f;  // of m_JumpPower: the flying effect appears above this rise
constexpr float k_fly_fall = 0.75f; // of m_JumpPower: and goes below this fall
constexpr int k_top_punch_layer = 3;
} // namespace

void MyThirdPersonCharacter::PickTheCar() {
    carPick = true;
    if (HandCollider) HandCollider->set_enabled(true); // the hand may grab now
}

void MyThirdPersonCharacter::ThrowTheCar() {
    carThrow = true;
}

void MyThirdPersonCharacter::pick_jumpthrowcar() {
    carpick_jthrow = true;
    if (HandCollider) HandCollider->set_enabled(true);
}

void MyThirdPersonCharacter::Tank_roller() {
    tankroll = true;
    invoke("TankPickup", k_tank_pickup_delay);
}

void MyThirdPersonCharacter::TankPickup() {
    if (HandCollider) HandCollider->set_enabled(true);
}

void MyThirdPersonCharacter::toppunch() {
    if (audio && flysound) audio->play_one_shot(flysound);
    top_punch = true;
    checkpunch1 = true;
}

void MyThirdPersonCharacter::FirePendingTriggers() {
    // Set between two physics steps, fired at the next one: a tap is never lost.
    Animator& anim = *m_Animator;
    if (carPick) {
        carPick = false;
        anim.set_trigger("CarPick");
    }
    if (carThrow) {
        carThrow = false;
        anim.set_trigger("CarThrow");
    }
    if (carpick_jthrow) {
        carpick_jthrow = false;
        anim.set_trigger("Car_pickjump");
    }
    if (tankroll) {
        tankroll = false;
        anim.set_trigger("tank_roll");
    }
    if (top_punch) {
        top_punch = false;
        anim.set_trigger("TopPunch");
    }
}

void MyThirdPersonCharacter::CheckTopPunchWindow() {
    const AnimatorStateInfo punch = m_Animator->get_current_state_info(k_top_punch_layer);
    if (!punch.is_name("toppunch")) return;
    if (punch.normalized_time <= k_punch_window_start || punch.normalized_time >= k_punch_window_end) return;
    Log::info(std::string("punch") + (checkpunch ? "True" : "False"));
    if (checkpunch1) {
        // The leap itself happens at the next grounded step (Move turns its jump on).
        checkpunch = true;
        checkpunch1 = false;
    }
}

void MyThirdPersonCharacter::SpawnGroundImpacts() {
    // One impact alive at a time; a pooled one is alive until it is back in the pool.
    const KitPool& pool = scene().extension<KitPool>();
    if (const GameObject* shown = GImapct.try_get(); shown && !pool.is_waiting(*shown)) return;
    const AnimatorStateInfo base = m_Animator->get_current_state_info(0);
    GameObject* at = nullptr;
    if (base.is_name("KB_GroundAttack") && base.normalized_time > k_ground_attack_hit) {
        at = PunchImpactPosition.get();
    } else if (base.is_name("KB_GroundAttack1") && base.normalized_time > k_ground_attack1_hit) {
        at = HandImpactPosition.get();
    }
    if (!at) return;
    const Vec3 p = at->transform().position() + Vec3(0.0f, k_impact_lift, 0.0f);
    GImapct = Ref<GameObject>(&scene().extension<KitPool>().spawn_effect(
        GroundImact.get(), p, math::identity(), k_impact_lifetime));
}

void MyThirdPersonCharacter::UpdateFlyingEffect() {
    if (!flyingeffect) return;
    const float rise = m_Rigidbody->velocity().y;
    if (rise > k_fly_rise * m_JumpPower && !FObj) {
        const Transform& pose = flyingeffect->transform();
        FObj = Ref<GameObject>(
            &scene().extension<KitPool>().acquire(flyingeffect.get(), pose.position(), pose.rotation()));
        jumped = true;
    }
    if (rise < -(k_fly_fall * m_JumpPower) && FObj) DropFlyingEffect();
    if (FObj && m_IsGrounded) DropFlyingEffect();
}

void MyThirdPersonCharacter::DropFlyingEffect() {
    if (GameObject* fx = FObj.try_get()) scene().extension<KitPool>().release(*fx);
    FObj.reset();
}
