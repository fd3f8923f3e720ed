// A pose given by something other than the animation controller (which a Model reads directly):
// the local rotation of a named joint. Implemented by FixedPose.
#pragma once

#include "platform/core/Math.h"

#include <string_view>

class PoseSource {
  public:
    virtual ~PoseSource() = default;
    /// The joint's local rotation (relative to its parent part); false when the pose leaves the
    /// joint at rest.
    virtual bool joint_rotation(std::string_view joint, Quat& rotation) const = 0;
};
