// How a blast knocks a person down without knowing the person's kind: the knockdown component
// of a ragdoll-capable character (and a pedestrian's controller) implements this, and the
// explosion hands it its own transform (forward axis towards the victim) and the falloff factor.
#pragma once

class Transform;

class BlastRagdoll {
  public:
    virtual ~BlastRagdoll() = default;
    /// Falls over as a ragdoll pushed along `direction`'s forward axis, scaled by `force`.
    virtual void blast_ragdoll(Transform& direction, float force) = 0;
};
