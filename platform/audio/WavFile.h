// 16-bit PCM WAV files: what the recording output writes, so that a mix can be listened to and
// its levels checked.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class WavFile {
  public:
    /// Interleaved samples, -1..1 (clamped when written).
    std::vector<float> samples;
    int channels = 2;
    int sample_rate = 44100;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }

    /// Writes the file (16-bit PCM); false with `error` set when it cannot.
    bool write(const std::filesystem::path& path, std::string& error) const;
    /// Reads a 16-bit PCM file; false with `error` naming what is wrong.
    bool read(const std::filesystem::path& path, std::string& error);
};
