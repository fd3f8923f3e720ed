// Marks a body part of a ragdoll with the knockdown component that owns it.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Ref.h"

class StairDismount;

class RagdollPartScript : public Behaviour<RagdollPartScript> {
  public:
    Ref<StairDismount> mainScript;

    static void describe(Describe<RagdollPartScript>& d) { MH_FIELDS(d, mainScript); }
};
