#include "enemies/TankSpawner.h"

#include "platform/app/Log.h"
#include "platform/kits/MinimapMarker.h"

void TankSpawner::SpawnAI(Ref<GameObject> finished) {
    GameObject& object = *finished;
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
