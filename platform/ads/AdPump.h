// Per-scene delivery of the ad networks' events, for scenes that hold an ad service: once per
// frame, after the frame's hooks, with the frame's real duration. Together with AdSystem it
// still pumps only once a frame.
#pragma once

#include "platform/core/SceneExtension.h"

class AdPump : public SceneExtension {
  public:
    explicit AdPump(Scene& /*scene*/) {}
    void end_frame(Scene& scene) override;
};
