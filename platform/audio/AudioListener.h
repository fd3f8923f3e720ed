// The ears of the scene, on the camera: sounds at a point are attenuated by their distance to
// the active listener (the one enabled last).
#pragma once

#include "platform/core/Behaviour.h"

class AudioListener : public Behaviour<AudioListener> {
  public:
    /// The active listener, or null.
    static AudioListener* active();

  protected:
    void on_enable() override;
    void on_disable() override;
};
