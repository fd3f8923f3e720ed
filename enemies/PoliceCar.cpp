#include "enemies/PoliceCar.h"

#include "enemies/PoliceAISpawner.h"
#include "enemies/PoliceManAI.h"
#include "enemies/PoliceManKickStart.h"

#include <algorithm>

void PoliceCar::describe(Describe<PoliceCar>& d) {
    MH_FIELDS(d, Target, navAgent, CarAnim, distance, TargetDistance, ReachedOnce, PrevPos, StopThisNonsense,
              PoliceMan, SpawnPoint, PAIS);
}

void PoliceCar::update() {
    if (StopThisNonsense) {
        // The policeman is out: the car stays where it stopped, a parked object.
        if (NavMeshAgent* agent = navAgent.try_get()) destroy(*agent);
        if (PoliceAISpawner* spawner = PAIS.try_get()) std::erase(spawner->PoliceCarAIs, self());
        destroy(*this);
        return;
    }
    const Vec3 target = Target->transform().position();
    const Vec3 here = transform().position();
    distance = glm::distance(here, target);
    if (distance < TargetDistance)
        ReachedOnce = true;
    else if (distance > TargetDistance)
        ReachedOnce = false;
    // Only a full halt within reach lets him out; a car held up farther away waits.
    if (ReachedOnce && glm::distance(PrevPos, here) <= 0.0f) release_policeman();
    if (NavMeshAgent* agent = navAgent.try_get()) agent->set_destination(target);
    PrevPos = here;
}

void PoliceCar::on_transform_parent_changed() {
    if (!transform().parent()) return;
    if (NavMeshAgent* agent = navAgent.try_get()) agent->set_enabled(false);
}

void PoliceCar::release_policeman() {
    StopThisNonsense = true;
    CarAnim->set_trigger("Open");
    const Transform& door = SpawnPoint->transform();
    PoliceManKickStart& man = instantiate(PoliceMan, door.position(), door.rotation());
    man.Target = Target;
    PoliceManAI& ai = *man.PolicManAi;
    ai.PAIS = PAIS;
    if (PoliceAISpawner* spawner = PAIS.try_get()) spawner->PoliceManAIs.push_back(ai.self());
    man.set_origin(*this);
}
