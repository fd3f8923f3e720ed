// What a traffic driver reports to the thing it drives: a car's motor (SimpleCar) or a
// pedestrian's walk. The listener is a component on the driver's object; the driver finds it
// there, or takes explicit callbacks (set_ai_update / set_speed_query on TrafficDriver).
#pragma once

class TrafficAiListener {
  public:
    virtual ~TrafficAiListener() = default;
    /// One decision per physics step: `steering` -1 (full left) .. 1 (full right), `brake` and
    /// `throttle` 0..1, and whether the body lies upside down (the driver has let go then).
    virtual void on_ai_update(float steering, float brake, float throttle, bool is_upside_down) = 0;
    /// The body's speed along its heading, m/s, as the listener measures it.
    virtual float ai_speed() const = 0;
};
