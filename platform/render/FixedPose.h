// A pose given as scene data: joint name -> local rotation. Holds a model in one posture (a
// statue, a test figure, a stand-in until an animation drives it).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/render/PoseSource.h"

#include <string>
#include <vector>

struct JointRotation {
    std::string joint;
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; ///< Euler degrees in scene files
    static void describe(StructFields<JointRotation>& f) { MH_FIELDS(f, joint, rotation); }
};

class FixedPose : public Behaviour<FixedPose>, public PoseSource {
  public:
    std::vector<JointRotation> joints;

    bool joint_rotation(std::string_view joint, Quat& rotation) const override {
        for (const JointRotation& j : joints) {
            if (j.joint == joint) {
                rotation = j.rotation;
                return true;
            }
        }
        return false;
    }

    static void describe(Describe<FixedPose>& d) { MH_FIELDS(d, joints); }
};
