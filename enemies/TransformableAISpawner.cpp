/*
 * Feeds robots from the scene's pool into play on a timer. start stocks the pool, update runs the
 * clock and calls SpawnAI, and SpawnAI records its robot in LastSpawnedAI. Single mode reads that
 * reference back, in update to rearm CanCount and in SwitchTarget to retarget the robot.
 */
#include "enemies/TransformableAISpawner.h"

#include "enemies/HumanoidAI.h"
#include "enemies/RobotAI.h"
#include "enemies/SpawnReserve.h"
#include "enemies/SpawnRing.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/KitPool.h"

void TransformableAISpawner::start() {
    if (PoolSize <= 0 || !RobotAITemplate) return;
    const Transform& here =
        SpawnPoints.empty() || !SpawnPoints[0] ? transform() : SpawnPoints[0]->transform();
    reserve_spawns(scene().extension<KitPool>(), here.position(), RobotAITemplate.get(), nullptr, PoolSize);
}

void TransformableAISpawner::update() {
    if (SpawnSingle) {
        const GameObject* last = LastSpawnedAI.try_get();
        // A robot given back to the pool is switched off, not destroyed, so an inactive one counts
        // as gone too.
        if ((!last || !last->active_in_hierarchy()) && !CanCount) {
            CanCount = true;
            time = 0.0f;
        }
    }
    if (CanCount && time > SpawnDelay) {
        time = 0.0f;
        SpawnAI();
        // If no point qualified, the next update finds no active robot and rearms with the timer
        // at zero, so the retry waits another full SpawnDelay.
        if (SpawnSingle) CanCount = false;
    } else {
        time += Time::delta_time();
    }
}

void TransformableAISpawner::SpawnAI() {
    GameObject* point = SpawnRing{MinDist, MaxDist}.first_point(SpawnPoints, Target->transform().position());
    if (!point) return;
    GameObject& robot = scene().extension<KitPool>().acquire(RobotAITemplate.get(),
                                                             point->transform().position(), math::identity());
    LastSpawnedAI = robot;
    if (RobotAI* ai = robot.get_component<RobotAI>()) ai->Target = Target;
}

void TransformableAISpawner::SwitchTarget(Ref<GameObject> NewTarget) {
    Target = NewTarget;
    // Robots already in play keep their target, except the one of single mode.
    if (!SpawnSingle) return;
    GameObject* last = LastSpawnedAI.try_get();
    if (!last) return;
    if (RobotAI* ai = last->get_component<RobotAI>()) ai->Target = NewTarget;
    // The fighter keeps its own Target, separate from the RobotAI's.
    if (HumanoidAI* fighter = last->get_component_in_children<HumanoidAI>()) fighter->Target = NewTarget;
}
