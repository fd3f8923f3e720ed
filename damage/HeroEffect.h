// A hero effect clone (jump dust, flying trail, ground impact): removes itself after its
// lifetime and, for the trail, rides along with the hero. A copy from the scene's effect pool is
// given back to the pool after its lifetime instead, and counts it again on each use.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class HeroEffect : public Behaviour<HeroEffect> {
  public:
    /// Seconds of game time until the effect removes itself; 0 or less keeps it until someone
    /// else removes it.
    float lifeTime = 2.0f;
    /// Follows the object tagged "Player", keeping this offset from its position (metres).
    bool follow_player = false;
    Vec3 offset{0.0f};
    /// People on the pavements within this many metres run from the effect (a giant's blow
    /// landing); 0: none.
    float alarm_radius = 0.0f;

    static void describe(Describe<HeroEffect>& d) {
        MH_FIELDS(d, lifeTime, follow_player, offset, alarm_radius);
        d.field("lifeTime", &HeroEffect::lifeTime, field_range::between(-1e6, k_max_life_time));
    }
    /// Longest an effect may live, seconds (0 or less: until removed): a pooled copy that ends
    /// after 1e30 s is never reused.
    static constexpr double k_max_life_time = 600.0;

  protected:
    void start() override;
    void on_enable() override;
    void late_update() override;

  private:
    /// One life of the effect: its end scheduled and, for the trail, the hero found.
    void begin();

    Ref<GameObject> player_;
    bool started_ = false;
};
