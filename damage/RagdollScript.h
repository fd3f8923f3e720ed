// A test aid: holds a character's body parts kinematic and drops it as a ragdoll (for good) when
// the space key goes down. Phones have no such key.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class RagdollScript : public Behaviour<RagdollScript> {
  public:
    /// Sets the kinematic flag of every rigid body among the object's children.
    void SetKinematic(bool newValue);

    static void describe(Describe<RagdollScript>& d) { MH_METHODS(d, SetKinematic); }

  protected:
    void start() override;
    void update() override;
};
