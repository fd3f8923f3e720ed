// The UI pass: in step 1 of the frame it lays out the running scene's widgets and hands them
// this frame's pointer events and menu commands; after the renderer's 3D pass it draws them into
// ImGui's draw list. Add it after the input system and the renderer.
#pragma once

#include "platform/core/EngineSystem.h"

class UiSystem : public EngineSystem {
  public:
    ProfileSection profile_section() const override { return ProfileSection::Ui; }
    void begin_frame(float real_dt) override;
    void render(Scene& scene) override;

    /// Lays out the scene and delivers the pending pointer events and menu commands (what
    /// begin_frame does for the running scene).
    static void handle_input(Scene& scene);
};
