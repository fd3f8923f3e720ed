// Our own software mixer: voices playing clips at a gain on the music or effects bus, summed
// into the output with the master, music and effects volumes.
#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <vector>

enum class AudioBus : std::uint8_t { Effects, Music };

class Mixer {
  public:
    using VoiceId = std::uint32_t;

    /// Starts a voice; 0 when there is no clip.
    VoiceId play(std::shared_ptr<const AudioClip> clip, float gain, bool loop, AudioBus bus);
    void stop(VoiceId id);
    void set_gain(VoiceId id, float gain);
    bool is_playing(VoiceId id) const;
    /// The voice's gain, or 0 when it is not playing.
    float gain(VoiceId id) const;
    /// Voices now sounding.
    std::size_t voice_count() const { return voices_.size(); }

    /// Mixes `frames` stereo frames (interleaved left, right) into `out`, advancing the voices.
    /// A limiter on the sum keeps it under k_limit: where several loud sounds meet, the mix is
    /// turned down at once and comes back over k_release_seconds, instead of clipping.
    void mix(float* out, int frames);
    /// Advances the voices by `frames` without producing sound (the silent device).
    void advance(int frames);

    /// Peak the limiter holds the output to (full scale is 1).
    static constexpr float k_limit = 0.9f;
    /// How long the limiter takes to let the level back up, seconds (to 1/e).
    static constexpr float k_release_seconds = 0.15f;
    /// The limiter's gain now (1: not limiting).
    float limiter_gain() const { return limiter_gain_; }

    /// 0..1 each.
    float master = 1.0f;
    float music = 1.0f;
    float effects = 1.0f;
    /// The gain a voice on `bus` reaches the output with.
    float bus_gain(AudioBus bus) const { return master * (bus == AudioBus::Music ? music : effects); }

  private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        std::size_t position;
        float gain;
        bool loop;
        AudioBus bus;
    };
    const Voice* find(VoiceId id) const;
    void run(float* out, int frames);

    static constexpr std::size_t k_voice_room = 64;
    std::vector<Voice> voices_;
    VoiceId next_id_ = 1;
    float limiter_gain_ = 1.0f;
};
