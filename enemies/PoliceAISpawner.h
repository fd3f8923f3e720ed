// The police dispatcher: drops police cars at spawn points around the hero on a timer, and keeps
// the cars still driving and the policemen on foot so that a change of the hero's form can point
// all of them at the new form.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/TemplateRef.h"

#include <vector>

class PoliceCar;
class PoliceManAI;

class PoliceAISpawner : public Behaviour<PoliceAISpawner> {
  public:
    /// The hero form the police chase; spawn distances are measured to it.
    Ref<GameObject> Target;
    /// Police car templates; each spawn picks one at random.
    std::vector<TemplateRef> RobotAITemplates;
    /// Candidate spawn places, tried in list order.
    std::vector<Ref<GameObject>> SpawnPoints;
    /// A point qualifies when MinDist < its distance to Target < MaxDist (metres, both strict).
    float MaxDist = 0.0f;
    float MinDist = 0.0f;
    /// A spawn happens once the timer exceeds this, seconds.
    float SpawnDelay = 0.0f;
    /// At most one spawned car at a time: the next comes once the last is gone or inactive.
    bool SpawnSingle = false;
    /// Spawning happens only while count is below this (in both modes).
    int SpawnCount = 0;
    /// Cars of each template (each with its policeman) made at level start, waiting switched off
    /// for their spawns; 0 makes them at their first spawn. Either way a car put out of play
    /// (switched off by its death and not coming back) and a removed policeman come back as later
    /// spawns instead of new clones.
    int PoolSize = 0;
    /// Most cars (with their crews) a pool may hold, and most cars one spawn may ask for.
    static constexpr int k_max_pool = 32;

    /// Cars spawned so far in the normal mode; one less for every policeman removed.
    int count = 0;
    /// The last car spawned.
    Ref<GameObject> LastSpawnedAI;
    /// Cars still driving.
    std::vector<Ref<PoliceCar>> PoliceCarAIs;
    /// Policemen released and not yet removed.
    std::vector<Ref<PoliceManAI>> PoliceManAIs;
    /// Spawn timer, seconds.
    float time = 0.0f;
    /// Seconds a car this spawner dropped must stay out of play (switched off by its death or by
    /// anyone else, and not due to come back) before it goes back into the pool: whoever switched
    /// it off may bring it back meanwhile.
    static constexpr double k_reclaim_after = 10.0;
    /// Spawning armed.
    bool CanCount = true;

    /// Spawns one car now at the first spawn point inside the ring (none when no point is).
    void SpawnAI();
    /// Points the police at the hero's new form: every car and policeman in play in the normal
    /// mode, only the last car in single mode.
    void SwitchTarget(Ref<GameObject> NewTarget);

    static void describe(Describe<PoliceAISpawner>& d);

  protected:
    void start() override;
    void update() override;

  private:
    /// Puts the cars this spawner dropped that have been out of play for k_reclaim_after back
    /// into the pool.
    void reclaim();
    /// Whether `car` is out of play: switched off and not held.
    bool out_of_play(const GameObject& car) const;
    /// Whether someone is due to bring `car` back into play.
    bool coming_back(const GameObject& car) const;

    struct Dropped {
        Ref<GameObject> car;
        double off_since = -1.0; // game time it was first seen out of play, < 0 while in play
    };
    /// The cars taken from the pool and not yet given back.
    std::vector<Dropped> in_play_;
};
