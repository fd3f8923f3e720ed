// An object's dot on the minimap: colour, size, and show / hide (a destroyed tank's marker is
// hidden, a returning one shown again).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/kits/MinimapIcon.h"

#include <vector>

class Scene;

MH_ENUM_NAMES(MarkerIcon, {"dot", MarkerIcon::Dot}, {"arrow", MarkerIcon::Arrow}, {"tank", MarkerIcon::Tank},
              {"helicopter", MarkerIcon::Helicopter});

class MinimapMarker : public Behaviour<MinimapMarker> {
  public:
    Color color{0.9f, 0.2f, 0.2f, 1.0f};
    /// Icon diameter in pixels on a 720-pixel-high screen (scaled with the screen).
    float icon_size = 10.0f;
    bool visible = true;
    /// Draw an arrow showing the object's heading instead of a dot (the player).
    bool arrow = false;
    /// The shape drawn (when `arrow` is off): a dot, or a tank or helicopter seen from above,
    /// turned with the object's heading.
    MarkerIcon icon = MarkerIcon::Dot;
    /// Keep the marker on the map's edge when the object is outside the map.
    bool clamp_to_edge = true;

    void show() { visible = true; }
    void hide() { visible = false; }
    bool shown() const { return visible && is_active_and_enabled(); }
    /// The shape to draw: the arrow when `arrow` is set, else `icon`.
    MarkerIcon shape() const { return arrow ? MarkerIcon::Arrow : icon; }

    /// Markers that are enabled in `scene`, in the order they were enabled.
    static std::vector<MinimapMarker*> markers_in(const Scene& scene);

    static void describe(Describe<MinimapMarker>& d) {
        MH_FIELDS(d, color, icon_size, visible, arrow, icon, clamp_to_edge);
        d.method("Show", &MinimapMarker::show);
        d.method("Hide", &MinimapMarker::hide);
    }

  protected:
    void on_enable() override;
    void on_disable() override;

  private:
    static inline std::vector<MinimapMarker*> enabled_;
};
