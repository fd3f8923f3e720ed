// A pointer-fired gun's show: while the primary pointer button is held it fires at most once per
// `delay` seconds (shot sound, muzzle flash, flash light); the flash goes off again after
// `delay` x `effectsDisplayTime` seconds. It deals no damage itself.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/render/PointLight.h"

class GunController : public Behaviour<GunController> {
  public:
    /// Plays the shot sound.
    Ref<AudioSource> audio;
    Asset<AudioClip> shoot;
    /// The muzzle flash, switched on per shot.
    Ref<GameObject> FireParticle;
    /// The muzzle light, switched on per shot.
    Ref<PointLight> fireLight;
    /// Seconds at least between two shots.
    float delay = 0.0f;
    /// Seconds since the last shot.
    float fireTime = 0.0f;
    /// Share of `delay` the flash stays on.
    float effectsDisplayTime = 0.2f;

    /// Fires once if more than `delay` seconds have passed since the last shot.
    void Shoot();
    /// Switches the flash and its light off.
    void Enabled();

    static void describe(Describe<GunController>& d) {
        MH_FIELDS(d, audio, shoot, FireParticle, fireLight, delay, effectsDisplayTime);
        MH_METHODS(d, Shoot, Enabled);
    }

  protected:
    void update() override;
};
