// An on-screen button of the joystick kit: held while a finger is on it, feeding a named button
// of VirtualInput ("Jump", "Sprint", ...).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/ui/PointerHandler.h"

#include <string>

class TouchButton : public Behaviour<TouchButton>, public PointerHandler {
  public:
    std::string button_name = "Jump";

    bool held() const { return fingers_ > 0; }

    void on_pointer_down(const PointerEvent& event) override;
    void on_pointer_up(const PointerEvent& event) override;

    static void describe(Describe<TouchButton>& d) { MH_FIELDS(d, button_name); }

  protected:
    void on_disable() override;

  private:
    int fingers_ = 0;
};
