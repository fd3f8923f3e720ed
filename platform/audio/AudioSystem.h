// The audio service: owns the mixer and the output. Windowed runs feed an SDL audio device from
// the main loop (queued audio, no audio thread touches game state); headless runs use a silent
// output that opens no device and records what played, for tests.
#pragma once

#include "platform/audio/Mixer.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One sound started: what, how loud it reached the output (after distance, source and bus
/// volumes), and when (game time, seconds).
struct PlayRecord {
    std::string clip;
    float volume = 0.0f;
    double time = 0.0;
};

class AudioSystem : public EngineSystem {
  public:
    ProfileSection profile_section() const override { return ProfileSection::Audio; }
    enum class Output { Silent, Device, Record };

    /// Device: opens the default SDL audio device, falling back to silent (with a warning) when
    /// there is none. Silent: touches no SDL audio at all. Record: like silent, but mixes every
    /// frame's sound into recording() (headless listening tests).
    explicit AudioSystem(Output output);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The running audio system, or null (sounds are then skipped).
    static AudioSystem* current() { return current_; }

    void begin_frame(float real_dt) override;
    void end_frame() override;

    /// Starts a sound with a gain (source volume x distance) on a bus and records it.
    Mixer::VoiceId play(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop, AudioBus bus);
    Mixer& mixer() { return mixer_; }
    const Mixer& mixer() const { return mixer_; }
    bool device_open() const { return device_ != 0; }

    /// Distance attenuation from the active listener: 1 within `min_distance`, then
    /// min_distance / distance, and 0 beyond `max_distance` (metres). 1 when there is no listener.
    static float attenuation(Vec3 position, float min_distance, float max_distance);

    /// Master, music and effects volumes from the settings' "audio" section (read on creation;
    /// call again after the settings change).
    void load_volumes_from_settings();

    /// What a Record output mixed so far: interleaved stereo at the clips' rate.
    const std::vector<float>& recording() const { return recording_; }
    void clear_recording() { recording_.clear(); }

    /// The most recent plays (at most k_kept), oldest first. When the list is full its older half
    /// goes at once: the storage is kept, so a steady stream of sounds allocates nothing.
    const std::vector<PlayRecord>& played() const { return played_; }
    void clear_played() { played_.clear(); }
    static constexpr std::size_t k_kept = 1000;

    /// Audio kept queued ahead of the device, seconds.
    float queue_ahead = 0.08f;
    /// With a device: mix exactly each frame's duration of sound (as the silent output advances)
    /// instead of topping the device's queue up, so that voices end on the same frame in every
    /// run of a fixed frame time. Sound that would overfill the queue is dropped.
    bool paced_by_frames = false;

  private:
    Mixer mixer_;
    std::uint32_t device_ = 0; // SDL_AudioDeviceID
    float frame_dt_ = 0.0f;
    double pending_frames_ = 0.0; // fractional sample frames not yet advanced (silent output)
    std::vector<float> buffer_;
    bool record_ = false;
    std::vector<float> recording_;
    std::vector<PlayRecord> played_;
    static inline AudioSystem* current_ = nullptr;
};
