// An on-screen action button that calls one of the hero's operations by name ("toppunch",
// "PickTheCar", ...) on the object tagged "Player", so a controls template needs no reference
// into the hero's own template.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Tappable.h"
#include "platform/ui/PointerHandler.h"

#include <string>

class PlayerActionButton : public Behaviour<PlayerActionButton>, public Tappable, public PointerHandler {
  public:
    /// The registered method called on the hero when a finger goes down on the button.
    std::string method;

    /// Calls the method now; false when there is no hero or no component of it has the method.
    bool Press();
    /// A tap (scripted play) presses the button.
    bool tap() override { return Press(); }
    void on_pointer_down(const PointerEvent& event) override;

    static void describe(Describe<PlayerActionButton>& d) {
        MH_FIELDS(d, method);
        MH_METHODS(d, Press);
        d.check(&PlayerActionButton::check_method);
    }
    /// The method is one the hero (the scene's "Player" object) registers; in a template, whose
    /// hero comes from elsewhere, one that some registered component type has.
    static void check_method(const PlayerActionButton& b, const LoadContext& ctx);
};
