#include "enemies/TankSpawner.h"

#include "damage/DamageManager.h"
#include "enemies/PoliceManAI.h"
#include "enemies/RobotAI.h"
#include "enemies/SpawnRing.h"
#include "platform/app/Log.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

void TankSpawner::SpawnAI(Ref<GameObject> finished) {
    GameObject& object = *finished;
    // The hero is handed over on its death like any other object, but it never comes back:
    // moving it would tear it (and the camera) away from where it dies.
    if (object.compare_tag("Player")) return;
    // Policemen and robots play their death where they fell and remove themselves; their own
    // spawners send the next ones. Moving one to a ring point would carry its dying body away
    // from the hero, and bringing it back would revive a corpse.
    if (object.get_component<PoliceManAI>() || object.get_component<RobotAI>()) return;
    // An object its death removes for good (a blown-up barrel) can never come back: holding it
    // in the one waiting slot would only push out a tank that is waiting to return.
    if (const DamageManager* damage = object.get_component<DamageManager>();
        damage && damage->Effect && damage->CanDestroy)
        return;
    GameObject* point = SpawnRing{MinDist, MaxDist}.first_point(SpawnPoints, Target->transform().position());
    if (!point) return;
    Tank = finished;
    Log::info({"tankfalsename", object.name()});
    invoke("TankShow", k_return_delay);
    object.transform().set_position(point->transform().position());
}

namespace {
constexpr float k_pile_probe = 6.0f; // metres above the return point searched for a pile
} // namespace

float TankSpawner::ReturnHeight(const GameObject& object, Vec3 at) {
    // The wrecks of earlier deaths pile up where the dead come back: a return inside them would
    // have the physics press the object down through the street and out of the world, so it
    // comes back standing on top of what lies there (a low pile; a bridge high above is left).
    const Vec3 from = at + Vec3(0.0f, k_pile_probe, 0.0f);
    for (const RaycastHit& h : Physics::world(scene()).raycast_all(
             from, Vec3(0.0f, -1.0f, 0.0f), k_pile_probe, k_all_layers, QueryTriggerInteraction::Ignore)) {
        if (!h.collider || h.collider->transform().is_child_of(object.transform())) continue;
        return std::max(at.y, h.point.y);
    }
    return at.y;
}

void TankSpawner::TankShow() {
    // The waiting object may have been destroyed in the meantime: then nothing comes back.
    GameObject* waiting = Tank.try_get();
    if (!waiting) return;
    GameObject& object = *waiting;
    Vec3 at = transformpoint->transform().position();
    at.y = ReturnHeight(object, at);
    object.set_active(true);
    object.transform().set_position(at);
    if (MinimapMarker* marker = object.get_component<MinimapMarker>()) marker->show();
}
