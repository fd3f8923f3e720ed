// Puts the level's opposition where the level is played: the tank spawner takes the ring of
// spawn points round the level's start, and every helicopter starts over the streets of the
// level's patrol square.
#pragma once

#include "enemies/TankSpawner.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <vector>

class LevelOpposition : public Behaviour<LevelOpposition> {
  public:
    /// The spawner whose spawn points and return point follow the level.
    Ref<TankSpawner> Spawner;
    /// Per level index: an object whose children are that level's spawn points, nearest first.
    std::vector<Ref<GameObject>> SpawnRings;
    /// The scene's helicopters, placed in list order.
    std::vector<Ref<GameObject>> Helicopters;
    /// Per level index: an object whose children are that level's patrol points (x and z count;
    /// a helicopter keeps its agent's flying height).
    std::vector<Ref<GameObject>> HeliPatrols;

    /// Applies the entries of the current level index; other indices leave the scene as it is.
    void ApplyLevel();

    static void describe(Describe<LevelOpposition>& d);

  protected:
    void start() override { ApplyLevel(); }
};
