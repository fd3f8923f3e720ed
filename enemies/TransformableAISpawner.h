// Brings robots into play: each time its timer passes SpawnDelay a robot is cloned at the first
// spawn point in the ring around the target (in single mode only while the last one is gone),
// and the hero's change of form retargets it.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/TemplateRef.h"

#include <vector>

class TransformableAISpawner : public Behaviour<TransformableAISpawner> {
  public:
    /// The hero form robots chase; spawn distances are measured to it.
    Ref<GameObject> Target;
    /// The robot to clone.
    TemplateRef RobotAITemplate;
    /// Candidate places, tried in list order.
    std::vector<Ref<GameObject>> SpawnPoints;
    /// A point qualifies when its distance to Target lies strictly between MinDist and MaxDist (m).
    float MaxDist = 0.0f;
    float MinDist = 0.0f;
    /// A spawn happens once the timer exceeds this, seconds.
    float SpawnDelay = 0.0f;
    /// At most one spawned robot in play at a time.
    bool SpawnSingle = false;
    /// Robots made at level start, waiting switched off for their spawns; 0 makes them at their
    /// first spawn. Either way a removed robot comes back as a later spawn instead of a new clone.
    int PoolSize = 0;
    /// The last robot spawned.
    Ref<GameObject> LastSpawnedAI;
    /// Spawn timer, seconds.
    float time = 0.0f;
    /// Spawning armed.
    bool CanCount = true;

    /// Spawns one robot now at the first qualifying spawn point (none qualifies: nothing).
    void SpawnAI();
    /// The hero took another form: later robots chase it, and in single mode the one in play too.
    void SwitchTarget(Ref<GameObject> NewTarget);

    static void describe(Describe<TransformableAISpawner>& d) {
        MH_FIELDS(d, Target, RobotAITemplate, SpawnPoints, MaxDist, MinDist, SpawnDelay, SpawnSingle);
        d.field("PoolSize", &TransformableAISpawner::PoolSize, field_range::k_non_negative);
        MH_FIELDS(d, LastSpawnedAI, time, CanCount);
        MH_METHODS(d, SpawnAI, SwitchTarget);
    }

  protected:
    void start() override;
    void update() override;
};
