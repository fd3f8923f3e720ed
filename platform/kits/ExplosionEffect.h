// The explosion-effects kit: the script an effect template (fire, smoke, debris, a flash, a
// sound) carries. On its first frame it plays its sound at the effect; over its life it drifts
// the effect, grows its particle emitters, fades its flash light, stops emitting at emit_time
// and removes the whole effect at life seconds (game time), so no spawned effect outstays it.
// A copy the scene's pool reuses is not removed: the pool puts it away after life, and each time
// it is switched on again it plays from the start.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PointLight.h"

#include <vector>

class ExplosionEffect : public Behaviour<ExplosionEffect> {
  public:
    /// Seconds until the effect removes itself.
    float life = 4.0f;
    /// Seconds the emitters keep emitting; the particles out then live on until life.
    float emit_time = 1.0f;
    /// Metres per second the effect drifts (smoke rises, a wind carries it).
    Vec3 drift{0.0f, 0.6f, 0.0f};
    /// Factor the emitters' particle sizes reach at the end of life (1 keeps them).
    float grow = 1.5f;
    /// Seconds over which the flash light fades to dark.
    float flash_time = 0.25f;
    /// Played once at the effect when it starts; may be empty.
    Asset<AudioClip> sound;
    float volume = 1.0f;
    /// People on the pavements within this many metres run from the effect as it starts; 0: none.
    float alarm_radius = 0.0f;

    /// Fraction of the effect's life gone, 0 to 1.
    float progress() const;

    static void describe(Describe<ExplosionEffect>& d);

  protected:
    void awake() override;
    void start() override;
    void on_enable() override;
    void update() override;

  private:
    /// Plays the effect from its beginning: sound, emitters, flash, age.
    void begin();
    /// Appends the emitters and flashes of `object` and its active parts, depth first.
    void gather(const GameObject& object);
    /// Counts every emitter and flash below `object`, switched off or not.
    static void count_parts(const GameObject& object, std::size_t& emitters, std::size_t& flashes);
    struct Emitter {
        Ref<ParticleSystem> system;
        float start_size;
        float end_size;
    };
    std::vector<Emitter> emitters_;
    std::vector<std::pair<Ref<PointLight>, float>> flashes_;
    float age_ = 0.0f;
    bool emitting_ = true;
    bool started_ = false;
    Vec3 rest_local_{0.0f}; // local position before any drift
};
