// A lifetime: removes its object lifeTime seconds (game time) after its first frame, so spawned
// effects and wrecks clean up after themselves; a pause holds the countdown. In a copy from the
// scene's effect pool it gives the copy back to the pool instead, on each use.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/KitPool.h"

class DestroyObject : public Behaviour<DestroyObject> {
  public:
    /// Seconds the object lives.
    float lifeTime = 0.0f;

    static void describe(Describe<DestroyObject>& d) {
        // A copy that never ends is never given back to its pool.
        d.field("lifeTime", &DestroyObject::lifeTime, field_range::between(0, 600));
    }

  protected:
    void start() override {
        started_ = true;
        begin();
    }
    void on_enable() override {
        if (started_) begin();
    }

  private:
    void begin() { KitPool::end_after(game_object(), lifeTime); }
    bool started_ = false;
};
