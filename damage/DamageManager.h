// The hit points of every damageable object: takes hits, shows them on an optional bar, counts a
// death towards the level's goal, hands the dead object to the tank spawner and runs the death
// that fits the object (a death effect, or its controller's die routine).
#pragma once

#include <optional>

#include "flow/PlayerHealth.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/TemplateRef.h"
#include "platform/kits/Damageable.h"
#include "platform/ui/Image.h"
#include "wanted/HitPointTotal.h"

#include <cstdint>
#include <string_view>
#include <vector>

class KitPool;

class DamageManager : public Behaviour<DamageManager>,
                      public Damageable,
                      public HitPointTotal,
                      public PlayerHealth {
  public:
    /// Which rotation a spawned death effect gets.
    enum class EffectRotations : std::int32_t {
        /// The template's own rotation.
        Effect = 0,
        /// The dying object's rotation.
        Self = 1,
    };

    /// Optional bar showing hp / HP.
    Ref<Image> HealthBar;
    /// One is played at random, at the object, on each accepted hit; may be empty.
    std::vector<Asset<AudioClip>> HitSound;
    /// Optional death effect.
    TemplateRef Effect;
    EffectRotations UseRotationOf = EffectRotations::Effect;
    /// Maximum hit points (the wave table writes the hero's at level start).
    std::int32_t HP = 100;
    /// The wave table's total: written into HP.
    void set_hit_point_total(std::int32_t total) override { HP = total; }
    std::int32_t health_left() const override { return hp > 0 ? hp : 0; }
    std::int32_t health_full() const override { return HP; }
    /// Current hit points.
    std::int32_t hp = 0;
    /// A death with an effect destroys the object when set, else only deactivates it.
    bool CanDestroy = false;

    /// Takes a hit of `damage` points (as the difficulty in play changes it for the hero and the
    /// dragon); a negative amount heals, without a cap. An object dies once: hits after its death
    /// (a policeman or robot still standing in its death animation) change nothing and count
    /// nothing, until it comes back whole (switched on again, or a new level).
    void ApplyDamage(int damage);
    /// Game time of the last hit that did damage; negative before the first.
    double last_hit_time() const { return last_hit_; }
    /// Regrows `share_per_second` of HP per second over `seconds`, once `quiet_seconds` have passed
    /// since the last hit; never above HP, never for a dead or switched-off object.
    void regrow(float share_per_second, float quiet_seconds, float seconds) override;
    /// Runs the death of this object's kind.
    void Dead();
    /// A kit weapon's hit.
    void take_damage(int amount) override { ApplyDamage(amount); }

    /// Registered type names of the car-physics kit: its car controller and its on-screen
    /// driving buttons. A death looks them up by name, so it needs no header of that kit.
    /// Seconds from the death of a driven car with an effect to the failure dialog.
    static constexpr float k_car_fail_delay = 2.0f;
    /// Copies of a death effect that stays (a wreck) kept in the world at once when its template
    /// sets no limit of its own (WreckLimit).
    static constexpr int k_wrecks_kept = 6;
    /// Copies of a death effect that passes (it ends by itself) made ahead with the level.
    static constexpr int k_effects_ready = 4;

    /// Makes the death effect's copies ahead in `pool` (done at start; a spawner that keeps its
    /// enemies switched off in a pool until they play calls it for them with the level).
    void prepare_effect(KitPool& pool) const;

    static void describe(Describe<DamageManager>& d);

  protected:
    void on_enable() override;
    void start() override;
    void on_disable() override;

  private:
    void set_bar(float fill);
    /// hp / HP for the bar; a bar over HP <= 0 shows empty or full, never a NaN or infinity.
    float fill() const;
    void spawn_effect();
    void hand_to_spawner();

    float temphp = 0.0f;
    bool died_ = false; // the death ran and was counted; cleared when the object comes back whole
    double last_hit_ = -1.0;
    float regrow_carry_ = 0.0f;   // regrown points not yet whole
    std::optional<Vec3> died_at_; // where the object stood when its hit points ran out
};
