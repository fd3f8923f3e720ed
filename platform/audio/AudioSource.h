// A sound emitter on a scene object: its own clip (play, stop, loop, volume) and one-shots of
// any clip on top; spatial sources fade with their distance to the listener.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Behaviour.h"

#include <memory>
#include <vector>

class AudioSource : public Behaviour<AudioSource> {
  public:
    Asset<AudioClip> clip;
    /// 0..1.
    float volume = 1.0f;
    bool loop = false;
    /// Starts the clip whenever the source is enabled (scene start included).
    bool play_on_awake = true;
    /// Attenuated by the distance to the listener; otherwise heard at full volume everywhere.
    bool spatial = false;
    /// Plays on the music bus (the music volume) instead of the effects bus.
    bool music = false;
    /// Full volume up to this distance, metres (also for play_clip_at_point).
    static constexpr float k_min_distance = 5.0f;
    /// Silent beyond this distance, metres (also for play_clip_at_point).
    static constexpr float k_max_distance = 200.0f;
    float min_distance = k_min_distance;
    float max_distance = k_max_distance;

    /// Starts (or restarts) the source's own clip.
    void play();
    /// Stops the own clip and this source's one-shots.
    void stop();
    /// Plays a clip once over whatever the source plays, at `volume_scale` x volume.
    void play_one_shot(const std::shared_ptr<const AudioClip>& one_shot, float volume_scale = 1.0f);
    void play_one_shot(const Asset<AudioClip>& one_shot, float volume_scale = 1.0f) {
        play_one_shot(std::shared_ptr<const AudioClip>(one_shot.data), volume_scale);
    }
    /// The own clip is playing (one-shots do not count).
    bool is_playing() const;
    /// The mixer voice of the own clip (0 when none).
    Mixer::VoiceId voice() const { return voice_; }

    /// Plays a clip once at a world point, attenuated by its distance to the listener.
    static void play_clip_at_point(const std::shared_ptr<const AudioClip>& clip, Vec3 position,
                                   float volume = 1.0f);
    static void play_clip_at_point(const Asset<AudioClip>& clip, Vec3 position, float volume = 1.0f) {
        play_clip_at_point(std::shared_ptr<const AudioClip>(clip.data), position, volume);
    }

    /// Follows spatial sources' distances (the audio system calls it once a frame).
    static void update_spatial_sources();

    static void describe(Describe<AudioSource>& d);

  protected:
    void on_enable() override;
    void on_disable() override;

  private:
    float gain() const;
    AudioBus bus() const { return music ? AudioBus::Music : AudioBus::Effects; }

    Mixer::VoiceId voice_ = 0;
    std::vector<Mixer::VoiceId> one_shots_;
};
