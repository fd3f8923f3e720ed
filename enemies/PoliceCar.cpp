#include "enemies/PoliceCar.h"

#include "enemies/PoliceAISpawner.h"
#include "enemies/PoliceManAI.h"
#include "enemies/PoliceManKickStart.h"

#include "platform/core/Scene.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

void PoliceCar::describe(Describe<PoliceCar>& d) {
    MH_FIELDS(d, Target, navAgent, CarAnim, distance, TargetDistance, ReachedOnce, PrevPos, StopThisNonsense,
              PoliceMan, SpawnPoint, PAIS);
}

void PoliceCar::awake() {
    rest_body_.record(game_object());
}

void PoliceCar::update() {
    if (StopThisNonsense) {
        // The policeman is out: the car stays where it stopped, a parked object. A pooled car
        // only switches its agent and chase off, to come back whole as a later spawn.
        if (PoliceAISpawner* spawner = PAIS.try_get()) std::erase(spawner->PoliceCarAIs, self());
        if (scene().extension<KitPool>().owns(game_object())) {
            if (NavMeshAgent* agent = navAgent.try_get()) agent->set_enabled(false);
            set_enabled(false);
            return;
        }
        if (NavMeshAgent* agent = navAgent.try_get()) destroy(*agent);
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
    // A car from the spawner's pool takes its policeman from the pool too.
    KitPool& pool = scene().extension<KitPool>();
    PoliceManKickStart& man = pool.owns(game_object())
                                  ? *pool.acquire(PoliceMan.get(), door.position(), door.rotation())
                                         .get_component<PoliceManKickStart>()
                                  : instantiate(PoliceMan, door.position(), door.rotation());
    man.Target = Target;
    PoliceManAI& ai = *man.PolicManAi;
    ai.PAIS = PAIS;
    if (PoliceAISpawner* spawner = PAIS.try_get()) spawner->PoliceManAIs.push_back(ai.self());
    man.set_origin(*this);
}

void PoliceCar::reset_to_rest() {
    Target = Ref<GameObject>();
    PAIS = Ref<PoliceAISpawner>();
    distance = 0.0f;
    ReachedOnce = false;
    PrevPos = Vec3(0.0f);
    StopThisNonsense = false;
    set_enabled(true);
    // Kicked or thrown it was a free body (a throw also changes its mass): the agent carries it
    // again; its death hid its dot.
    rest_body_.restore(game_object());
    if (NavMeshAgent* agent = navAgent.try_get()) agent->set_enabled(true);
}
