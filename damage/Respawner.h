// Where a finished enemy goes to come back, without the damage model knowing the spawner: the
// level's tank spawner (on the object tagged "GamePlay") implements this.
#pragma once

#include "platform/core/Ref.h"

class GameObject;

class Respawner {
  public:
    virtual ~Respawner() = default;
    /// Takes an object that has just died, to bring it (or its kind) back later.
    virtual void SpawnAI(Ref<GameObject> finished) = 0;
};
