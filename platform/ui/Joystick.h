// The on-screen stick: dragging from its centre feeds two named axes (-1..1) of VirtualInput,
// and moves an optional handle widget with the finger.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/ui/PointerHandler.h"

#include <string>

class Joystick : public Behaviour<Joystick>, public PointerHandler {
  public:
    std::string horizontal_axis = "Horizontal";
    std::string vertical_axis = "Vertical";
    /// Drag distance for a full deflection, canvas units.
    float radius = 100.0f;
    /// Deflections below this fraction of the radius read as 0; the rest is rescaled to 0..1.
    float dead_zone = 0.1f;
    /// Optional knob moved with the drag (its transform's local position).
    Ref<GameObject> handle;

    /// Current deflection, each -1..1 (y up).
    Vec2 value() const { return value_; }

    void on_pointer_down(const PointerEvent& event) override;
    void on_pointer_drag(const PointerEvent& event) override;
    void on_pointer_up(const PointerEvent& event) override;

    static void describe(Describe<Joystick>& d) {
        MH_FIELDS(d, horizontal_axis, vertical_axis, radius, dead_zone, handle);
    }

  protected:
    void on_disable() override;

  private:
    void apply(Vec2 value, Vec2 handle_offset);
    int pointer_ = -1; // the finger that drives the stick
    Vec2 value_{0.0f};
};
