// Keeps an aiming marker inside fixed bounds: the origin object follows the marker's local x and
// y, clamped, at the marker's own local z.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class CrosshairMovment : public Behaviour<CrosshairMovment> {
  public:
    /// Not used by the logic.
    float RotationSpeed = 5.0f;
    Ref<GameObject> OriginTransform;
    /// The clamped local x and y of the last frame.
    float movementx = 0.0f;
    float movementy = 0.0f;

    static constexpr float k_min_x = -467.99f;
    static constexpr float k_max_x = 993.0f;
    static constexpr float k_min_y = -82.9938f;
    static constexpr float k_max_y = 700.0f;

    static void describe(Describe<CrosshairMovment>& d) {
        MH_FIELDS(d, RotationSpeed, OriginTransform, movementx, movementy);
    }

  protected:
    void update() override;
};
