#include "enemies/PoliceAISpawner.h"

#include "enemies/PoliceCar.h"
#include "enemies/PoliceManAI.h"
#include "enemies/SpawnReserve.h"
#include "enemies/SpawnRing.h"
#include "enemies/TankSpawner.h"

#include "platform/core/Scene.h"
#include "platform/kits/KitPool.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"

void PoliceAISpawner::describe(Describe<PoliceAISpawner>& d) {
    MH_FIELDS(d, Target, RobotAITemplates, SpawnPoints, MaxDist, MinDist, SpawnDelay, SpawnSingle, SpawnCount,
              count, LastSpawnedAI, PoliceCarAIs, PoliceManAIs, time, CanCount);
    // A phone holds a few dozen police cars with their crews; a thousand never reach frame 1.
    constexpr std::size_t k_max_spawn_points = SpawnRing::k_max_spawn_points;
    constexpr double k_max_distance = SpawnRing::k_max_distance;
    d.field("PoolSize", &PoliceAISpawner::PoolSize, field_range::between(0, k_max_pool))
        .field("SpawnCount", &PoliceAISpawner::SpawnCount, field_range::between(0, k_max_pool))
        .field("RobotAITemplates", &PoliceAISpawner::RobotAITemplates, needs<PoliceCar>, FieldCount{1, 16})
        .field("SpawnPoints", &PoliceAISpawner::SpawnPoints, FieldCount{1, k_max_spawn_points})
        .field("MaxDist", &PoliceAISpawner::MaxDist, field_range::between(0, k_max_distance))
        .field("MinDist", &PoliceAISpawner::MinDist, field_range::between(0, k_max_distance))
        .field("SpawnDelay", &PoliceAISpawner::SpawnDelay, field_range::between(0, 3600))
        .check(&SpawnRing::check_ring<PoliceAISpawner>);
    MH_METHODS(d, SpawnAI, SwitchTarget);
}

void PoliceAISpawner::start() {
    if (PoolSize <= 0) return;
    const Transform& here =
        SpawnPoints.empty() || !SpawnPoints[0] ? transform() : SpawnPoints[0]->transform();
    KitPool& pool = scene().extension<KitPool>();
    std::size_t made = 0;
    for (const TemplateRef& pick : RobotAITemplates) {
        if (!pick) continue;
        const PoliceCar* car = pick->get_component<PoliceCar>();
        const GameObject* man = car && car->PoliceMan ? car->PoliceMan.root.try_get() : nullptr;
        made += reserve_spawns(pool, here.position(), pick.get(), man, PoolSize);
    }
    // The lists hold what the pool holds without growing in play.
    in_play_.reserve(made);
    PoliceCarAIs.reserve(made);
    PoliceManAIs.reserve(made);
}

void PoliceAISpawner::update() {
    if (!in_play_.empty()) reclaim();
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
    GameObject& car =
        scene().extension<KitPool>().acquire(pick.get(), point->transform().position(), math::identity());
    in_play_.push_back(Dropped{Ref<GameObject>(car)});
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
    // Single mode: only the last car, while it still carries its chase (a pooled car parks with
    // its chase switched off); policemen keep theirs.
    if (GameObject* last = LastSpawnedAI.try_get())
        if (PoliceCar* car = last->get_component<PoliceCar>(); car && car->enabled()) car->Target = NewTarget;
}

bool PoliceAISpawner::out_of_play(const GameObject& car) const {
    return !car.active_self() && !car.is_destroying() && !car.transform().parent();
}

bool PoliceAISpawner::coming_back(const GameObject& car) const {
    // The tank spawner brings a wreck back as a parked car.
    const GameObject* level = scene().find_with_tag("GamePlay");
    const TankSpawner* tanks = level ? level->get_component<TankSpawner>() : nullptr;
    return tanks && tanks->returning(car);
}

void PoliceAISpawner::reclaim() {
    KitPool& pool = scene().extension<KitPool>();
    const double now = Time::time();
    for (std::size_t i = 0; i < in_play_.size();) {
        Dropped& d = in_play_[i];
        GameObject* car = d.car.try_get();
        if (car && !out_of_play(*car)) {
            d.off_since = -1.0;
            ++i;
            continue;
        }
        if (car && d.off_since < 0.0) d.off_since = now;
        if (car && (now - d.off_since < k_reclaim_after || coming_back(*car))) {
            ++i;
            continue;
        }
        if (car) {
            if (PoliceCar* police = car->get_component<PoliceCar>()) {
                std::erase(PoliceCarAIs, police->self());
                police->reset_to_rest();
            }
            pool.release(*car);
        }
        in_play_[i] = in_play_.back();
        in_play_.pop_back();
    }
}
