#include "enemies/TankController.h"

#include "damage/WreckLimit.h"
#include "enemies/ChaseAndFace.h"
#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/kits/FollowCamera.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr float k_hand_push = 800000.0f;  // N, along the tank's topmost parent's forward
constexpr float k_hand_spin = -100000.0f; // N·m, times the tank's own forward
constexpr float k_wreck_view_distance = 10.0f;
constexpr float k_wreck_view_height = 5.0f;
constexpr float k_hide_delay = 0.4f;
} // namespace

void TankController::update() {
    const Transform& target = Target->transform();
    chase_and_face(transform(), *NavAgent, target, k_stop_distance);
}

void TankController::on_collision_enter(const Collision& collision) {
    // The collider's own object: a hand hangs under the hero's body and carries its own tag.
    if (!collision.collider || !collision.collider->game_object().compare_tag("HandCollider")) return;
    Rigidbody* body = get_component<Rigidbody>();
    if (!body) return;
    body->add_force(transform().root().forward() * k_hand_push, ForceMode::Force);
    body->add_torque(transform().forward() * k_hand_spin, ForceMode::Force);
}

Ref<GameObject> TankController::SpawnDeadIts() {
    // Wrecks stay: a copy from the scene's effect pool, the oldest out of view reused past the
    // template's limit; a reused one lies still, as the template's.
    const GameObject& original = DeadIts.get();
    const WreckLimit* limit = original.get_component<WreckLimit>();
    GameObject& wreck = scene().extension<KitPool>().acquire_kept(
        original, transform().position(), transform().rotation(),
        static_cast<std::size_t>(limit ? limit->kept : k_wrecks_kept));
    KitPool::restore_body(wreck, original);
    cam->set_active(true);
    Log::info("Cameraswitch");
    if (FollowCamera* follow = cam->get_component<FollowCamera>())
        follow->follow(wreck, k_wreck_view_distance, k_wreck_view_height);
    invoke("disableIt", k_hide_delay);
    return Ref<GameObject>(wreck);
}

void TankController::disableIt() {
    game_object().set_active(false);
    if (MinimapMarker* marker = get_component<MinimapMarker>()) marker->hide();
}
