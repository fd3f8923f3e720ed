#include "enemies/HeliController.h"

#include "enemies/ChaseAndFace.h"
#include "enemies/WeaponMount.h"
#include "flow/GamePlay.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/BoxCollider.h"

namespace {
constexpr float k_impact_lift = 0.7f;       // m above PunchImpactPosition
constexpr float k_impact_life = 2.0f;       // s
constexpr float k_swat_push = 12000000.0f;  // N, along the topmost parent's forward
constexpr float k_swat_spin = -11000000.0f; // N·m, times the helicopter's own forward
constexpr float k_hide_delay = 0.2f;        // s
constexpr float k_remove_delay = 6.0f;      // s
} // namespace

void HeliController::update() {
    const Transform& target = Target->transform();
    chase_and_face(transform(), *NavAgent, target, k_hover_distance);
}

void HeliController::on_trigger_enter(Collider& other) {
    if (!other.game_object().compare_tag("HandCollider")) return;
    swat();
}

void HeliController::swat() {
    // The trigger goes first, so that no second blow registers (both hands may arrive in the
    // same physics step, before the switch-off takes effect).
    if (swatted_) return;
    swatted_ = true;
    if (BoxCollider* trigger = get_component<BoxCollider>()) trigger->set_enabled(false);
    audio->play_one_shot(hitsound);
    if (WeaponMount* gun = game_object().get_component_in_children<WeaponMount>(true)) gun->silence();
    const Vec3 at = PunchImpactPosition->transform().position() + Vec3(0.0f, k_impact_lift, 0.0f);
    GImapct =
        scene().extension<KitPool>().spawn_effect(GroundImact.get(), at, math::identity(), k_impact_life);
    if (Rigidbody* own_body = get_component<Rigidbody>()) {
        own_body->add_force(transform().root().forward() * k_swat_push, ForceMode::Force);
        own_body->add_torque(transform().forward() * k_swat_spin, ForceMode::Force);
    }
    if (BoxCollider* part = body->game_object().get_component<BoxCollider>()) part->set_enabled(true);
    body->set_use_gravity(true);
    if (Animator* animator = get_component<Animator>()) animator->set_enabled(false);
    ++GamePlay::EnemyCount;
    invoke("disableIt", k_hide_delay);
    destroy(game_object(), k_remove_delay);
}

void HeliController::disableIt() {
    game_object().set_active(false);
    if (MinimapMarker* marker = get_component<MinimapMarker>()) marker->hide();
}
