// Something drawn over the 3D picture through Dear ImGui's draw lists, after the 3D pass and
// before the UI widgets (the minimap, 3D text labels).
#pragma once

#include "platform/core/Math.h"

struct ImDrawList;
class Camera;

struct OverlayContext {
    ImDrawList* draw_list = nullptr; ///< ImGui's background list of this frame
    Vec2 screen_size{0.0f};          ///< drawable size, pixels
    Camera* main_camera = nullptr;   ///< may be null
};

class ScreenOverlay {
  public:
    virtual ~ScreenOverlay() = default;
    virtual void draw_overlay(const OverlayContext& context) = 0;
};
