// An engine-wide service that takes part in the frame outside any scene: input polling,
// rendering, audio, the script runner.
#pragma once

#include "platform/core/FrameProfile.h"

class Scene;

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    /// Step 1: poll devices, update on-screen controls.
    virtual void begin_frame(float /*real_dt*/) {}
    /// Step 8: draw (not called when headless).
    virtual void render(Scene& /*scene*/) {}
    /// After step 8, the last thing in the frame.
    virtual void end_frame() {}
    /// A new scene has started.
    virtual void scene_started(Scene& /*scene*/) {}
    /// The running scene is about to be unloaded.
    virtual void scene_ending(Scene& /*scene*/) {}
    /// The frame-profile section its time counts in.
    virtual ProfileSection profile_section() const { return ProfileSection::Other; }
};
