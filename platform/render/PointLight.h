// A short-range coloured light (muzzle flash, explosion, street lamp). Switched on and off with
// its component or object; the renderer lights with the nearest few that are on.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class PointLight : public Behaviour<PointLight> {
  public:
    Color color{1.0f, 0.75f, 0.4f, 1.0f};
    float intensity = 2.0f; ///< brightness at the centre, 1 = as bright as the light colour
    float range = 10.0f;    ///< metres; no light beyond

    void turn_on() { set_enabled(true); }
    void turn_off() { set_enabled(false); }

    static void describe(Describe<PointLight>& d) {
        MH_FIELDS(d, color, intensity, range);
        d.method("TurnOn", &PointLight::turn_on);
        d.method("TurnOff", &PointLight::turn_off);
    }

  protected:
    void on_enable() override;
    void on_disable() override;
};
