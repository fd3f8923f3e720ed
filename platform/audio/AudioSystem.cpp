/*
 * Turns elapsed frame time into mixed sound. begin_frame stores the frame's duration; end_frame
 * updates spatial gains, then moves the mixer on, either by that duration (silent, recording and
 * paced output) or by whatever the SDL queue lacks. When no device can be opened, device_ stays 0
 * and end_frame takes the silent path. Sounds started through play are logged and become mixer
 * voices, which a later end_frame advances.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/app/Log.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

#include <SDL.h>

#include <algorithm>

AudioSystem::AudioSystem(Output output) {
    current_ = this;
    load_volumes_from_settings();
    record_ = output == Output::Record;
    if (output != Output::Device) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("audio: no audio driver (") + SDL_GetError() + "), playing silently");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::k_sample_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // Passing 0 as the allowed changes makes SDL convert to the hardware's format itself, so the
    // mixer can keep producing stereo floats at k_sample_rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::warning(std::string("audio: cannot open an audio device (") + SDL_GetError() +
                     "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioSystem::~AudioSystem() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // A system created later may already have replaced this one as current, and must stay so.
    if (current_ == this) current_ = nullptr;
}

void AudioSystem::begin_frame(float real_dt) {
    frame_dt_ = real_dt;
}

void AudioSystem::end_frame() {
    // Runs before any mixing so that this frame's sound uses this frame's distances.
    AudioSource::update_spatial_sources();
    if (device_ == 0) {
        // The silent output still lets time pass, so clips end and is_playing turns false.
        pending_frames_ += static_cast<double>(frame_dt_) * AudioClip::k_sample_rate;
        // Only whole sample frames can be mixed; the fraction is carried over. A frame worth 735.5
        // gives 735 now and leaves 0.5, so no time is lost over many frames.
        const int n = static_cast<int>(pending_frames_);
        pending_frames_ -= n;
        if (n <= 0) return;
        if (!record_) {
            mixer_.advance(n);
            return;
        }
        const std::size_t at = recording_.size();
        recording_.resize(at + static_cast<std::size_t>(n) * 2);
        mixer_.mix(recording_.data() + at, n);
        return;
    }
    constexpr int k_bytes_per_frame = 2 * sizeof(float);
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_)) / k_bytes_per_frame;
    if (paced_by_frames) {
        pending_frames_ += static_cast<double>(frame_dt_) * AudioClip::k_sample_rate;
        const int n = static_cast<int>(pending_frames_);
        pending_frames_ -= n;
        if (n <= 0) return;
        buffer_.resize(static_cast<std::size_t>(n) * 2);
        mixer_.mix(buffer_.data(), n);
        // The voices have already advanced, so skipping the queue loses sound but not timing. The
        // limit is four times queue_ahead, 0.32 s at the default.
        if (queued < static_cast<int>(4 * queue_ahead * AudioClip::k_sample_rate))
            SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(n * k_bytes_per_frame));
        return;
    }
    // With 0.05 s still queued and the default 0.08 s target, 0.03 s is mixed. A full queue mixes
    // nothing, and the voices wait.
    const int wanted = static_cast<int>(queue_ahead * AudioClip::k_sample_rate) - queued;
    if (wanted <= 0) return;
    buffer_.resize(static_cast<std::size_t>(wanted) * 2);
    mixer_.mix(buffer_.data(), wanted);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(wanted * k_bytes_per_frame));
}

Mixer::VoiceId AudioSystem::play(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop,
                                 AudioBus bus) {
    if (!clip) return 0;
    if (played_.capacity() < k_kept) played_.reserve(k_kept);
    if (played_.size() >= k_kept) played_.erase(played_.begin(), played_.begin() + k_kept / 2);
    // The record includes the bus volume, while the mixer gets the plain gain because it applies
    // the bus volume itself.
    played_.push_back(PlayRecord{clip->name(), gain * mixer_.bus_gain(bus), Time::time()});
    return mixer_.play(clip, gain, loop, bus);
}

float AudioSystem::attenuation(Vec3 position, float min_distance, float max_distance) {
    const AudioListener* listener = AudioListener::active();
    if (!listener) return 1.0f;
    const float d = glm::length(position - listener->transform().position());
    if (d > max_distance) return 0.0f;
    // With limits 5 and 200, a distance of 50 gives 0.1 and 200 gives 0.025; anything farther was
    // already cut to 0.
    if (d <= min_distance || d <= 0.0f) return 1.0f;
    return min_distance / d;
}

void AudioSystem::load_volumes_from_settings() {
    mixer_.master = std::clamp(Settings::get_float("/audio/master", 1.0f), 0.0f, 1.0f);
    mixer_.music = std::clamp(Settings::get_float("/audio/music", 1.0f), 0.0f, 1.0f);
    mixer_.effects = std::clamp(Settings::get_float("/audio/effects", 1.0f), 0.0f, 1.0f);
}
