// The engine service of the ad networks: lets them deliver their events on the main loop at the
// start of every frame, in real time (ads load and close while the game is frozen too), and
// draws the desktop stand-ins' ads over everything: banners at their exact size and place, and
// full-screen ads as FullScreenAdOverlay shows them (countdown, then a close or skip button).
#pragma once

#include "platform/core/EngineSystem.h"

class AdSystem : public EngineSystem {
  public:
    /// Delivers the networks' events; while a full-screen ad shows, takes this frame's pointer
    /// events, back key and menu commands (FullScreenAdOverlay). Add it before the UI.
    void begin_frame(float real_dt) override;
    /// Draws into the frame the renderer opened; nothing when no UI frame is open.
    void render(Scene& scene) override;
    /// Draws here instead when this system runs before the renderer opened the frame.
    void end_frame() override;

  private:
    /// Draws the ads; false when no UI frame is open.
    bool draw();
    bool drawn_ = false;
};
