// The die routine of a controller whose object dies without a death effect (the hero on foot,
// the dragon, a policeman, a robot): the damage model runs it through this, without knowing the
// controller's type.
#pragma once

class DeathRoutine {
  public:
    virtual ~DeathRoutine() = default;
    /// Runs the controller's own death (its animation, its failure or its removal).
    virtual void run_death() = 0;
};
