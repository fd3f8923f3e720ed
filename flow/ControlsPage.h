// The pause dialog's CONTROLS page: what moves the hero, read from the bindings in force when the
// page opens (so it follows every rebinding on the settings screen), for the keyboard, the pad
// and the touch screen. CLOSE or the back key returns to the pause dialog.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <string>

class ControlsPage : public Behaviour<ControlsPage> {
  public:
    /// The page, shown by Open and hidden by Close.
    Ref<GameObject> panel;
    /// Hidden while the page is open and shown again on Close (the pause dialog); optional.
    Ref<GameObject> returnTo;
    /// Labels that show the keyboard, pad and touch maps, one action a line.
    Ref<GameObject> keysText;
    Ref<GameObject> padText;
    Ref<GameObject> touchText;

    void Open();
    void Close();

    /// The maps as the page shows them, from the current settings.
    static std::string keys_map();
    static std::string pad_map();
    static std::string touch_map();

    static void describe(Describe<ControlsPage>& d) {
        MH_FIELDS(d, panel, returnTo, keysText, padText, touchText);
        MH_METHODS(d, Open, Close);
        // Before the level controller, which also answers the back key.
        d.execution_order(-50);
    }

  protected:
    void update() override;
};
