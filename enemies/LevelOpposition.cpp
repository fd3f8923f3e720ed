#include "enemies/LevelOpposition.h"

#include "flow/GlobalScripts.h"
#include "platform/nav/NavMeshAgent.h"

void LevelOpposition::describe(Describe<LevelOpposition>& d) {
    MH_FIELDS(d, Spawner, SpawnRings, Helicopters, HeliPatrols);
    MH_METHODS(d, ApplyLevel);
    // Before the wave table switches the helicopters on, so that their agents join the crowd
    // where the level is played, not where the scene left them.
    d.execution_order(-110);
}

void LevelOpposition::ApplyLevel() {
    const int level = GlobalScripts::CurrLevelIndex;
    if (level < 0) return;
    const auto index = static_cast<std::size_t>(level);
    if (index < SpawnRings.size() && Spawner) {
        Transform& ring = SpawnRings[index]->transform();
        if (ring.child_count() > 0) {
            Spawner->SpawnPoints.clear();
            for (std::size_t k = 0; k < ring.child_count(); ++k)
                Spawner->SpawnPoints.push_back(Ref<GameObject>(&ring.child(k).game_object()));
            // A returning enemy comes back at the ring's nearest point, in this level's streets.
            Spawner->transformpoint = Ref<GameObject>(&ring.child(0).game_object());
        }
    }
    if (index < HeliPatrols.size()) {
        Transform& patrol = HeliPatrols[index]->transform();
        const std::size_t n = patrol.child_count();
        for (std::size_t i = 0; i < Helicopters.size() && n > 0; ++i) {
            GameObject& heli = *Helicopters[i];
            const Vec3 point = patrol.child(i % n).position();
            // Over the patrol point, at the agent's own flying height: it must stay low enough
            // for the hero's hands to swat it and to hover in front of the hero.
            const NavMeshAgent* agent = heli.get_component<NavMeshAgent>();
            heli.transform().set_position(Vec3(point.x, agent ? agent->base_offset : point.y, point.z));
        }
    }
}
