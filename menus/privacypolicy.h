// Opens and closes the in-game view of the privacy policy text.
#pragma once

#include "platform/core/Behaviour.h"

class privacypolicy : public Behaviour<privacypolicy> {
  public:
    Ref<GameObject> scrollview;
    Ref<GameObject> privacyButton;

    void OnPrivacyButtonClicked();
    void OnExitButtonClicked();

    static void describe(Describe<privacypolicy>& d) {
        MH_FIELDS(d, scrollview, privacyButton);
        MH_METHODS(d, OnPrivacyButtonClicked, OnExitButtonClicked);
    }
};
