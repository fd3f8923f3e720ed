#include "enemies/PoliceAISpawner.h"

#include "enemies/PoliceCar.h"
#include "enemies/PoliceManAI.h"
#include "enemies/SpawnRing.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"

void PoliceAISpawner::describe(Describe<PoliceAISpawner>& d) {
    MH_FIELDS(d, Target, RobotAITemplates, SpawnPoints, MaxDist, MinDist, SpawnDelay, SpawnSingle, SpawnCount,
              count, LastSpawnedAI, PoliceCarAIs, PoliceManAIs, time, CanCount);
    MH_METHODS(d, SpawnAI, SwitchTarget);
}

void PoliceAISpawner::update() {
    // Single mode waits while the last car is still about; once it is gone or put away, the
    // timer starts over.
    if (SpawnSingle) {
        GameObject* last = LastSpawnedAI.try_get();
        if ((!last || !last->active_in_hierarchy()) && !CanCount) {
            CanCount = true;
            time = 0.0f;
        }
    }
    if (count < SpawnCount) {
        if (CanCount && time > SpawnDelay) {
            time = 0.0f;
            SpawnAI();
            if (SpawnSingle)
                CanCount = false;
            else
                ++count;
            return;
        }
        time += Time::delta_time();
    } else {
        // In the normal mode nothing arms it again: spawning has ended for the level.
        CanCount = false;
        time += Time::delta_time();
    }
}

void PoliceAISpawner::SpawnAI() {
    GameObject* point = SpawnRing{MinDist, MaxDist}.first_point(SpawnPoints, Target->transform().position());
    if (!point || RobotAITemplates.empty()) return;
    const TemplateRef& pick = RobotAITemplates[static_cast<std::size_t>(
        Random::range(0, static_cast<int>(RobotAITemplates.size())))];
    GameObject& car = instantiate(pick.get(), point->transform().position(), math::identity());
    LastSpawnedAI = car;
    // A template without the car's behaviour is still a spawn; there is just nothing to steer.
    if (PoliceCar* police = car.get_component<PoliceCar>()) {
        police->Target = Target;
        police->PAIS = self();
        PoliceCarAIs.push_back(police->self());
    }
}

void PoliceAISpawner::SwitchTarget(Ref<GameObject> NewTarget) {
    Target = NewTarget;
    if (!SpawnSingle) {
        for (const Ref<PoliceCar>& car : PoliceCarAIs)
            if (PoliceCar* c = car.try_get()) c->Target = NewTarget;
        for (const Ref<PoliceManAI>& man : PoliceManAIs)
            if (PoliceManAI* m = man.try_get()) m->Target = NewTarget;
        return;
    }
    // Single mode: only the last car, while it still carries its chase; policemen keep theirs.
    if (GameObject* last = LastSpawnedAI.try_get())
        if (PoliceCar* car = last->get_component<PoliceCar>()) car->Target = NewTarget;
}
