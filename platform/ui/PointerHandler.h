// What a component on a UI widget implements to hear pointers (fingers, mouse) on its widget.
// A press goes to the topmost widget under the pointer, or the nearest of its parents with a
// handler; moves and the release then go to the same object, wherever the pointer is.
#pragma once

#include "platform/input/PointerEvent.h"

class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void on_pointer_down(const PointerEvent& /*event*/) {}
    virtual void on_pointer_up(const PointerEvent& /*event*/) {}
    /// The pointer moved while down on this widget.
    virtual void on_pointer_drag(const PointerEvent& /*event*/) {}
};
