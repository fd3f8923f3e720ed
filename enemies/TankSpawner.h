// Brings a finished enemy back into play: a spawn point in the ring around the hero decides
// whether it returns, and 7 s later it reappears at `transformpoint`.
#pragma once

#include "damage/Respawner.h"
#include "enemies/SpawnRing.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <vector>

class TankSpawner : public Behaviour<TankSpawner>, public Respawner {
  public:
    /// The hero; spawn distances are measured to it.
    Ref<GameObject> Target;
    /// Candidate places, tried in list order.
    std::vector<Ref<GameObject>> SpawnPoints;
    /// A point qualifies when its distance to Target lies strictly between MinDist and MaxDist (m).
    float MaxDist = 0.0f;
    float MinDist = 0.0f;
    /// The one object waiting to return (a later one replaces it).
    Ref<GameObject> Tank;
    /// Where the waiting object reappears.
    Ref<GameObject> transformpoint;

    /// Seconds from SpawnAI to the return.
    static constexpr float k_return_delay = 7.0f;

    /// Given an object just finished off: schedules its return when a spawn point qualifies.
    /// The hero (tagged "Player"), policemen, robots and objects their death destroys are left
    /// where they fell.
    void SpawnAI(Ref<GameObject> finished) override;
    /// Whether `object` is the one waiting to return.
    bool returning(const GameObject& object) const {
        return Tank.try_get() == &object && is_invoking("TankShow");
    }
    /// The return: activates the waiting object at transformpoint and shows its map marker.
    void TankShow();
    /// The height at which an object returning at `at` stands: on top of whatever lies there.
    float ReturnHeight(const GameObject& object, Vec3 at);

    static void describe(Describe<TankSpawner>& d) {
        d.field("Target", &TankSpawner::Target)
            .field("SpawnPoints", &TankSpawner::SpawnPoints, FieldCount{1, SpawnRing::k_max_spawn_points})
            .field("MaxDist", &TankSpawner::MaxDist, field_range::between(0, SpawnRing::k_max_distance))
            .field("MinDist", &TankSpawner::MinDist, field_range::between(0, SpawnRing::k_max_distance))
            .check(&SpawnRing::check_ring<TankSpawner>)
            .field("Tank", &TankSpawner::Tank)
            .field("transformpoint", &TankSpawner::transformpoint)
            .method("SpawnAI", &TankSpawner::SpawnAI)
            .method("TankShow", &TankSpawner::TankShow);
    }
};
