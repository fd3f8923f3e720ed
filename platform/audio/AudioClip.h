// A sound: mono samples at the mixer's rate, generated from a small synth description
// (assets/audio/*.json) so that nothing is downloaded.
//
//   {"gain": 0.8, "layers": [
//      {"wave": "sine", "frequency": 120, "frequency_end": 40, "length": 0.3, "attack": 0.005, "release":
//      0.2},
//      {"wave": "noise", "lowpass": 900, "length": 0.15, "release": 0.1, "gain": 0.5},
//      {"wave": "square", "notes": ["C5", "E5", "G5", "-", "C6"], "step": 0.12, "release": 0.05}]}
//
// Layer keys: wave (sine, square, saw, triangle, noise), frequency and frequency_end (Hz; the
// sweep is exponential), start and length (s), gain, attack / decay / sustain / release (an
// envelope per layer or per note, s and level), tremolo_rate / tremolo_depth (Hz, 0..1),
// vibrato_rate / vibrato_depth (Hz, Hz), lowpass (Hz), notes + step (a sequence, "-" rests).
// Clip keys: layers, gain, length (s; default: the end of the last layer).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class AudioClip {
  public:
    /// Samples per second of every clip and of the mixer.
    static constexpr int k_sample_rate = 44100;
    /// The longest sound a description may make, seconds (a typo like 1e9 would ask for terabytes).
    static constexpr double k_max_seconds = 600.0;

    AudioClip(std::string name, std::vector<float> samples);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    /// Seconds.
    float length() const { return static_cast<float>(samples_.size()) / k_sample_rate; }

    /// For AssetLibrary: reads and synthesizes a description file.
    static std::shared_ptr<AudioClip> load_asset(const std::filesystem::path& path, std::string& error);
    /// Synthesizes a description; null with `error` naming the bad key when it is malformed.
    static std::shared_ptr<AudioClip> synthesize(const nlohmann::json& description, std::string name,
                                                 std::string& error);

  private:
    std::string name_;
    std::vector<float> samples_;
};
