#include "enemies/TankSpawner.h"

#include "damage/DamageManager.h"
#include "enemies/PoliceManAI.h"
#include "enemies/RobotAI.h"
#include "enemies/SpawnRing.h"

#include "platform/app/Log.h"
#include "platform/kits/MinimapMarker.h"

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
    Log::info("tankfalsename" + object.name());
    invoke("TankShow", k_return_delay);
    object.transform().set_position(point->transform().position());
}

void TankSpawner::TankShow() {
    // The waiting object may have been destroyed in the meantime: then nothing comes back.
    GameObject* waiting = Tank.try_get();
    if (!waiting) return;
    GameObject& object = *waiting;
    object.set_active(true);
    object.transform().set_position(transformpoint->transform().position());
    if (MinimapMarker* marker = object.get_component<MinimapMarker>()) marker->show();
}
