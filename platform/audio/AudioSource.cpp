/*
 * Plays clips through the current AudioSystem's mixer and keeps the voice ids, so that sounds can
 * be stopped or have their gain changed later. voice_ belongs to play(), while one_shots_ holds
 * sounds that may overlap it and each other. Enabled sources also sit in a shared list, which
 * update_spatial_sources walks to follow movement. With no current system, nothing is played.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"

#include <algorithm>

namespace {
std::vector<AudioSource*>& enabled_sources() {
    static std::vector<AudioSource*> s;
    return s;
}
} // namespace

void AudioSource::describe(Describe<AudioSource>& d) {
    MH_FIELDS(d, clip, volume, loop, play_on_awake, spatial, music, min_distance, max_distance);
    d.method("Play", &AudioSource::play);
    d.method("Stop", &AudioSource::stop);
}

float AudioSource::gain() const {
    const float v = std::clamp(volume, 0.0f, 1.0f);
    return spatial ? v * AudioSystem::attenuation(transform().position(), min_distance, max_distance) : v;
}

void AudioSource::play() {
    AudioSystem* audio = AudioSystem::current();
    if (!audio || !clip) return;
    // Ends this source's previous voice first, so a second play() restarts the clip instead of
    // layering it.
    audio->mixer().stop(voice_);
    voice_ = audio->play(clip.data, gain(), loop, bus());
}

void AudioSource::stop() {
    AudioSystem* audio = AudioSystem::current();
    if (audio) {
        audio->mixer().stop(voice_);
        for (Mixer::VoiceId id : one_shots_) audio->mixer().stop(id);
    }
    voice_ = 0;
    one_shots_.clear();
}

void AudioSource::play_one_shot(const std::shared_ptr<const AudioClip>& one_shot, float volume_scale) {
    AudioSystem* audio = AudioSystem::current();
    if (!audio || !one_shot) return;
    // Finished voices are dropped here, before each new one is added, so the list does not grow
    // with every shot.
    std::erase_if(one_shots_, [&](Mixer::VoiceId id) { return !audio->mixer().is_playing(id); });
    one_shots_.push_back(audio->play(one_shot, gain() * std::max(volume_scale, 0.0f), false, bus()));
}

bool AudioSource::is_playing() const {
    const AudioSystem* audio = AudioSystem::current();
    return audio && audio->mixer().is_playing(voice_);
}

void AudioSource::play_clip_at_point(const std::shared_ptr<const AudioClip>& clip, Vec3 position,
                                     float volume) {
    AudioSystem* audio = AudioSystem::current();
    if (!audio || !clip) return;
    const float gain =
        std::clamp(volume, 0.0f, 1.0f) * AudioSystem::attenuation(position, k_min_distance, k_max_distance);
    // The voice id is not kept, so no source can stop this sound or update its gain as the
    // listener moves.
    audio->play(clip, gain, false, AudioBus::Effects);
}

void AudioSource::update_spatial_sources() {
    AudioSystem* audio = AudioSystem::current();
    if (!audio) return;
    for (AudioSource* s : enabled_sources()) {
        if (!s->spatial) continue;
        const float g = s->gain();
        audio->mixer().set_gain(s->voice_, g);
        for (Mixer::VoiceId id : s->one_shots_) audio->mixer().set_gain(id, g);
    }
}

void AudioSource::on_enable() {
    enabled_sources().push_back(this);
    if (play_on_awake) play();
}

void AudioSource::on_disable() {
    // The list holds raw pointers, so a source must leave it before it is destroyed.
    std::erase(enabled_sources(), this);
    stop();
}
