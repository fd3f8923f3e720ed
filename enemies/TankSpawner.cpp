#include "enemies/TankSpawner.h"

#include "platform/app/Log.h"
#include "platform/kits/MinimapMarker.h"

void TankSpawner::SpawnAI(Ref<GameObject> finished) {
    GameObject& object = *finished;
    // The hero is handed over on its death like any other object, but it never comes back:
    // moving it would tear it (and the camera) away from where it dies.
    if (object.compare_tag("Player")) return;
    const Vec3 target = Target->transform().position();
    for (const Ref<GameObject>& point : SpawnPoints) {
        GameObject* p = point.try_get();
        if (!p) continue; // an unset entry cannot qualify
        const float d = glm::distance(p->transform().position(), target);
        if (d > MinDist && d < MaxDist) {
            Tank = finished;
            Log::info("tankfalsename" + object.name());
            invoke("TankShow", k_return_delay);
            object.transform().set_position(p->transform().position());
            return;
        }
    }
}

void TankSpawner::TankShow() {
    GameObject& object = *Tank;
    object.set_active(true);
    object.transform().set_position(transformpoint->transform().position());
    if (MinimapMarker* marker = object.get_component<MinimapMarker>()) marker->show();
}
