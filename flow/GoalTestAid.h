// A test aid for scripted runs of the level flow: sets the level's goal and destroys an enemy on
// each tap of a button bound to AddKill. Only test content carries it.
#pragma once

#include "platform/core/Behaviour.h"

class GoalTestAid : public Behaviour<GoalTestAid> {
  public:
    /// The goal to set when the scene starts; negative leaves the goal as it is.
    int goal = -1;

    /// Counts one destroyed enemy.
    void AddKill();

    static void describe(Describe<GoalTestAid>& d) {
        MH_FIELDS(d, goal);
        MH_METHODS(d, AddKill);
        // After the wave table, which sets the level's own goal when the scene starts.
        d.execution_order(100);
    }

  protected:
    void start() override;
};
