// Brings robots into play: each time its timer passes SpawnDelay a robot is cloned at the first
// spawn point in the ring around the target (in single mode only while the last one is gone),
// and the hero's change of form retargets it.
#pragma once

#include "enemies/RobotAI.h"
#include "enemies/SpawnRing.h"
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
    /// Most robots a pool may hold: each is a full fighter with its car form.
    static constexpr int k_max_pool = 16;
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
        d.field("Target", &TransformableAISpawner::Target)
            .field("SpawnDelay", &TransformableAISpawner::SpawnDelay)
            .field("SpawnSingle", &TransformableAISpawner::SpawnSingle)
            .field("PoolSize", &TransformableAISpawner::PoolSize, field_range::between(0, k_max_pool))
            .field("RobotAITemplate", &TransformableAISpawner::RobotAITemplate, needs<RobotAI>)
            .field("SpawnPoints", &TransformableAISpawner::SpawnPoints,
                   FieldCount{1, SpawnRing::k_max_spawn_points})
            .field("MaxDist", &TransformableAISpawner::MaxDist,
                   field_range::between(0, SpawnRing::k_max_distance))
            .field("MinDist", &TransformableAISpawner::MinDist,
                   field_range::between(0, SpawnRing::k_max_distance))
            .field("SpawnDelay", &TransformableAISpawner::SpawnDelay, field_range::between(0, 3600))
            .check(&SpawnRing::check_ring<TransformableAISpawner>)
            .field("LastSpawnedAI", &TransformableAISpawner::LastSpawnedAI)
            .field("time", &TransformableAISpawner::time)
            .field("CanCount", &TransformableAISpawner::CanCount)
            .method("SpawnAI", &TransformableAISpawner::SpawnAI)
            .method("SwitchTarget", &TransformableAISpawner::SwitchTarget);
    }

  protected:
    void start() override;
    void update() override;
};
