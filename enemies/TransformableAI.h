// On the robot's car-form model: its transformation clip ends with an event naming
// TransformationComplete, which is passed on to the robot.
#pragma once

#include "enemies/RobotAI.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class TransformableAI : public Behaviour<TransformableAI> {
  public:
    /// The robot this model belongs to.
    Ref<RobotAI> RoboParent;

    void TransformationComplete() { RoboParent->TransformationComplete(); }

    static void describe(Describe<TransformableAI>& d) {
        MH_FIELDS(d, RoboParent);
        MH_METHODS(d, TransformationComplete);
    }
};
