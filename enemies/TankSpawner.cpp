#include "enemies/TankSpawner.h"

#include "enemies/SpawnRing.h"

#include "platform/app/Log.h"
#include "platform/kits/MinimapMarker.h"

void TankSpawner::SpawnAI(Ref<GameObject> finished) {
    GameObject& object = *finished;
    // The hero is handed over on its death like any other object, but it never comes back:
    // moving it would tear it (and the camera) away from where it dies.
    if (object.compare_tag("Player")) return;
    GameObject* point = SpawnRing{MinDist, MaxDist}.first_point(SpawnPoints, Target->transform().position());
    if (!point) return;
    Tank = finished;
    Log::info("tankfalsename" + object.name());
    invoke("TankShow", k_return_delay);
    object.transform().set_position(point->transform().position());
}

void TankSpawner::TankShow() {
    GameObject& object = *Tank;
    object.set_active(true);
    object.transform().set_position(transformpoint->transform().position());
    if (MinimapMarker* marker = object.get_component<MinimapMarker>()) marker->show();
}
