// Keeps a widget over a point of the 3D world: an enemy's health bar floats above it, always
// facing the camera, smaller with distance, hidden when the point is behind the camera or far.
//
// Put it on a widget (a UiRect) of a canvas of its own, e.g. a "HealthBar" child of the enemy:
// Canvas -> Bar (UiRect, WorldAnchor, background Image) -> Fill (Image with a fill amount). Hiding
// switches that canvas off; children stretched over the widget (anchors 0..1) scale with it.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include "platform/ui/Image.h"

#include <cstdint>

class Canvas;
class UiRect;

class WorldAnchor : public Behaviour<WorldAnchor> {
  public:
    /// What the widget floats over; unset: the nearest parent that is not part of the UI (the
    /// object the canvas hangs under).
    Ref<GameObject> target;
    /// Point above the target's position, world metres.
    Vec3 offset{0.0f, 2.5f, 0.0f};
    /// Hidden when the point is farther than this from the camera, metres.
    float max_distance = 60.0f;
    /// Full size up to this distance from the camera, metres; smaller beyond it...
    float reference_distance = 12.0f;
    /// ...but never below this fraction of the full size.
    float min_scale = 0.35f;
    /// Hidden while a fixed collider on these layers (a building, a wall: not a car or a person,
    /// which ride on bodies) stands between the camera and the point; 0: never hidden so.
    std::uint32_t occluding_layers = 0xffffffffu;
    /// Hidden while this image's fill is empty (a bar with nothing left to show); optional.
    Ref<Image> hide_when_empty;

    /// Whether the widget is shown this frame.
    bool visible() const { return visible_; }
    /// The world point the widget is over.
    Vec3 world_point() const;

    static void describe(Describe<WorldAnchor>& d) {
        MH_FIELDS(d, target, offset, max_distance, reference_distance, min_scale, occluding_layers,
                  hide_when_empty);
    }

  protected:
    void start() override;
    void late_update() override;

  private:
    GameObject* followed() const;
    void show(bool on);
    /// Whether a fixed collider stands between the camera at `eye` and `point`.
    bool hidden_behind(Vec3 eye, Vec3 point) const;

    Vec2 base_size_{0.0f};
    bool visible_ = true;
};
