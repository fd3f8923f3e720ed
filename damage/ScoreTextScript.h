// A floating text: rises along its own up axis at 1 m/s, fades from white to transparent over
// fadeTime seconds and removes itself when fully transparent.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class ScoreTextScript : public Behaviour<ScoreTextScript> {
  public:
    /// Seconds until fully transparent.
    float fadeTime = 1.0f;

    static void describe(Describe<ScoreTextScript>& d) { MH_FIELDS(d, fadeTime); }

  protected:
    void start() override;
    void update() override;

  private:
    /// Game time at which the text appeared.
    float startTime = 0.0f;
};
