// Puts the camera rig behind the hero where the level placement left it, so every level opens
// looking the way the hero faces (down its street), not the way the scene's rig was saved.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/kits/FreeLookCam.h"

class LevelStartView : public Behaviour<LevelStartView> {
  public:
    /// The hero, already placed at the level's start.
    Ref<GameObject> player;
    /// The free-look rig that follows the hero.
    Ref<FreeLookCam> rig;

    /// Moves the rig onto the hero and turns it to the hero's heading (level tilt).
    void FaceStart();

    static void describe(Describe<LevelStartView>& d) {
        MH_FIELDS(d, player, rig);
        MH_METHODS(d, FaceStart);
        // After the level placement (Game_Manager, order 0) has moved the hero.
        d.execution_order(10);
    }

  protected:
    void start() override { FaceStart(); }
};
