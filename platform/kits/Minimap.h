// The minimap: an orthographic top-down camera above the player draws into a texture, shown in a
// screen corner with the map markers over it. Hiding this object hides the map.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/render/ScreenOverlay.h"

class Camera;
class MinimapMarker;

class Minimap : public Behaviour<Minimap>, public ScreenOverlay {
  public:
    /// What the map centres on; while unset, the object tagged "Player".
    Ref<GameObject> target;
    /// Half the width of the ground shown, metres.
    float world_radius = 70.0f;
    /// Turn the map with the target's heading (its forward points up) instead of north up.
    bool rotate_with_target = false;
    /// Side of the map on a 720-pixel-high screen, pixels (scaled with the screen).
    float size = 200.0f;
    /// Where the map sits: (0,0) top-left corner of the screen, (1,0) top-right, (1,1) bottom-right.
    Vec2 anchor{1.0f, 0.0f};
    /// Gap to the screen edges, pixels at 720 high.
    float margin = 16.0f;
    /// Pixels of the map texture.
    int resolution = 256;
    /// Layers drawn into the map.
    LayerMask culling_mask = 0xffffffffu;
    Color border_color{1.0f, 1.0f, 1.0f, 0.9f};
    Color background{0.23f, 0.26f, 0.24f, 1.0f};

    /// The screen rectangle (x, y from the top-left, width, height) for a screen of this size.
    Vec4 screen_rect(Vec2 screen) const;
    /// Where a world point lands in the map rectangle (pixels from its top-left), and whether it
    /// lies inside the map; a point outside is pulled to the edge.
    Vec2 map_point(Vec3 world, Vec2 rect_size, bool& inside) const;
    /// The top-down camera (created on first enable).
    Camera* map_camera() const;

    void draw_overlay(const OverlayContext& context) override;

    static void describe(Describe<Minimap>& d) {
        MH_FIELDS(d, target, world_radius, rotate_with_target, size, anchor, margin, resolution, culling_mask,
                  border_color, background);
    }

  protected:
    void on_enable() override;
    void on_disable() override;
    void late_update() override;
    void on_destroy() override;

  private:
    /// Moves the map camera above the target.
    void place_camera();
    Ref<GameObject> camera_object_;
};
