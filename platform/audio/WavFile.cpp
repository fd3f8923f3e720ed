/*
 * Converts between float samples and 16-bit PCM WAV bytes. write builds the whole file in memory,
 * with a fixed 44-byte header before the samples, and saves it in one go. read loads the whole
 * file, then walks its chunks: the format chunk must come before the data chunk, unknown chunks
 * are skipped, and reading ends at the first data chunk. The put and get helpers handle WAV's
 * little-endian numbers byte by byte, whatever the machine's own order.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Starts at the highest byte, so bytes 44 AC 00 00 (hex) become 0xAC44, which is 44100. The caller
// must ensure that four bytes exist at the offset.
std::uint32_t get32(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return v;
}
std::uint16_t get16(const std::string& in, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                      (static_cast<unsigned char>(in[at + 1]) << 8));
}
} // namespace

bool WavFile::write(const std::filesystem::path& path, std::string& error) const {
    if (channels < 1 || sample_rate < 1) {
        error = "bad channel count or sample rate";
        return false;
    }
    const auto data_bytes = static_cast<std::uint32_t>(frames() * static_cast<std::size_t>(channels) * 2);
    std::string out;
    out.reserve(44 + data_bytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header, hence 36 rather than 44.
    put32(out, 36 + data_bytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, static_cast<std::uint16_t>(channels));
    put32(out, static_cast<std::uint32_t>(sample_rate));
    put32(out, static_cast<std::uint32_t>(sample_rate * channels * 2));
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    out += "data";
    put32(out, data_bytes);
    for (std::size_t i = 0; i < frames() * static_cast<std::size_t>(channels); ++i) {
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        // Passing through a signed 16-bit value keeps the two's complement bits: -1 becomes
        // -32767, stored as 0x8001.
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f))));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // A failed open leaves the stream in a failed state through the write, so this test reports it
    // too.
    if (!file) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool WavFile::read(const std::filesystem::path& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path.string();
        return false;
    }
    const std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0) {
        error = "not a WAV file";
        return false;
    }
    bool have_format = false;
    for (std::size_t at = 12; at + 8 <= in.size();) {
        const std::string id = in.substr(at, 4);
        const std::uint32_t size = get32(in, at + 4);
        const std::size_t body = at + 8;
        // Checked before the body is touched, so the reads below stay inside the loaded bytes.
        if (body + size > in.size()) {
            error = "chunk \"" + id + "\" runs past the end";
            return false;
        }
        if (id == "fmt ") {
            // The size test comes first because the last field read ends at byte 16 of the body.
            if (size < 16 || get16(in, body) != 1 || get16(in, body + 14) != 16) {
                error = "only 16-bit PCM is read";
                return false;
            }
            channels = get16(in, body + 2);
            sample_rate = static_cast<int>(get32(in, body + 4));
            have_format = channels > 0;
        } else if (id == "data") {
            if (!have_format) {
                error = "data before format";
                return false;
            }
            // An odd last byte is dropped: 5 bytes give 2 samples.
            samples.resize(size / 2);
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] =
                    static_cast<float>(static_cast<std::int16_t>(get16(in, body + 2 * i))) / 32767.0f;
            return true;
        }
        // Chunks are padded to an even length. A 5-byte body at offset 44 puts the next chunk at
        // 50.
        at = body + size + (size & 1u);
    }
    error = "no data chunk";
    return false;
}
