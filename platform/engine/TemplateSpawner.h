// Clones a template at its own position every few seconds and lets each copy go after a while:
// exercises templates, repeating calls and delayed destruction in the demo scenes.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/TemplateRef.h"

class TemplateSpawner : public Behaviour<TemplateSpawner> {
  public:
    TemplateRef prefab;
    /// Seconds of game time between copies.
    float interval = 1.0f;
    /// Seconds each copy lives.
    float lifetime = 3.0f;
    /// Copies alive at most; 0 = no limit.
    int max_alive = 5;
    /// Spread of the spawn position around this object, metres.
    float spread = 2.0f;

    int spawned() const { return spawned_; }

    static void describe(Describe<TemplateSpawner>& d) {
        MH_FIELDS(d, prefab, interval, lifetime, max_alive, spread);
        MH_METHODS(d, Spawn);
    }

    void start() override;
    void Spawn();

  private:
    int spawned_ = 0;
    std::vector<Ref<GameObject>> alive_;
};
