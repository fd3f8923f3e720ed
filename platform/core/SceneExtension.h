// A subsystem that keeps per-scene state and takes part in the frame (physics world, navigation,
// animation). The scene owns one instance of each kind, created on first use.
#pragma once

#include "platform/core/FrameProfile.h"

class Scene;

class SceneExtension {
  public:
    virtual ~SceneExtension() = default;
    /// After the every-physics-step hooks, once per 0.02 s step: step the world, send events.
    virtual void physics_step(Scene& /*scene*/, float /*step*/) {}
    /// After the frame's delayed calls and routines: advance by the scaled frame time.
    virtual void animate(Scene& /*scene*/, float /*dt*/) {}
    /// After the after-frame hooks, before destruction and rendering.
    virtual void end_frame(Scene& /*scene*/) {}
    /// Order among extensions within a phase (lower first).
    virtual int order() const { return 0; }
    /// The frame-profile section its time counts in.
    virtual ProfileSection profile_section() const { return ProfileSection::Other; }
};
