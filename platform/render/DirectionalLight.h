// The sun: a directional light along the object's forward, with the scene's ambient light and
// the one shadow map.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class DirectionalLight : public Behaviour<DirectionalLight> {
  public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    /// Light from above on surfaces facing up, fading to ground_ambient on those facing down.
    Color sky_ambient{0.52f, 0.58f, 0.68f, 1.0f};
    Color ground_ambient{0.36f, 0.34f, 0.32f, 1.0f};
    bool shadows = true;
    /// Half the width of the square around the view that gets shadows, metres.
    float shadow_distance = 60.0f;
    /// How dark a fully shadowed surface gets, 0 (no darkening) to 1 (ambient only).
    float shadow_strength = 0.75f;

    static void describe(Describe<DirectionalLight>& d) {
        MH_FIELDS(d, color, intensity, sky_ambient, ground_ambient, shadows, shadow_distance,
                  shadow_strength);
    }

  protected:
    void on_enable() override;
    void on_disable() override;
};
