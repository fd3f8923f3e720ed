// A press/hold/release on-screen control: remembers the frame of its last pointer-down and
// pointer-up so that a press reads as "down" during exactly the following frame.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/ui/PointerHandler.h"

#include <cstdint>

class MyButton : public Behaviour<MyButton>, public PointerHandler {
  public:
    /// The control is currently held.
    bool state = false;
    /// Frame number of the last pointer-down, -1 = never.
    std::int32_t lastPressed = -1;
    /// Frame number of the last pointer-up, -1 = never.
    std::int32_t LastReleased = -1;

    void on_pointer_down(const PointerEvent& event) override;
    void on_pointer_up(const PointerEvent& event) override;

    /// Held now.
    bool GetButton() const { return state; }
    /// True only in the frame right after the pointer-down arrived.
    bool GetButtonDown() const;
    /// True only in the frame right after the pointer-up arrived.
    bool GetButtonUp() const;

    static void describe(Describe<MyButton>& d) {
        MH_FIELDS(d, state, lastPressed, LastReleased);
        MH_METHODS(d, GetButton, GetButtonDown, GetButtonUp);
    }
};
