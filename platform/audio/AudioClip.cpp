/*
 * Turns a JSON synth description into finished mono samples, all computed up front. load_asset
 * reads the file and hands the parsed JSON to synthesize, which has read_layer check each layer
 * before the sample buffer is allocated, then calls render once per layer, or once per sounding
 * note. The renders add into one shared buffer and draw noise from one running state; the sum is
 * then scaled by the clip gain and clamped. On failure the result is null and the reason travels
 * up through `error`, with load_asset putting the path in front.
 */
#include "platform/audio/AudioClip.h"

#include "platform/core/Excerpt.h"
#include "platform/core/JsonReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

using nlohmann::json;

namespace {
enum class Wave { Sine, Square, Saw, Triangle, Noise };

// A negative default means "not given". read_layer rejects negative input, so -1 cannot come from
// a description, and an explicit 0 stays distinct from it.
struct Layer {
    Wave wave = Wave::Sine;
    double frequency = 440.0, frequency_end = -1.0;
    double start = 0.0, length = -1.0, gain = 1.0;
    double attack = 0.005, decay = 0.0, sustain = 1.0, release = 0.01;
    double tremolo_rate = 0.0, tremolo_depth = 0.0, vibrato_rate = 0.0, vibrato_depth = 0.0;
    double lowpass = 0.0;
    std::vector<double> notes; // Hz; 0 is a rest
    double step = 0.0;
};

bool note_frequency(const std::string& text, double& hz) {
    if (text == "-") {
        hz = 0.0;
        return true;
    }
    static const int k_semitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return false;
    int semitone = k_semitone[text[0] - 'A'];
    std::size_t i = 1;
    if (text[i] == '#')
        semitone += 1, ++i;
    else if (text[i] == 'b')
        semitone -= 1, ++i;
    // Exactly one octave digit must remain. The size test comes first, so "C#" fails here before
    // its missing digit is looked at.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '8') return false;
    const int octave = text[i] - '0';
    // MIDI numbering, where A4 is 12 * (4 + 1) + 9 = 69. An accidental may cross the octave
    // without special handling: "Cb4" has semitone -1 and gives 59, the same as "B3".
    const int midi = 12 * (octave + 1) + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// Stops at the first bad key and leaves `l` half filled, so the caller must drop it on false.
// Checks that combine several fields wait until after the loop, when all keys have been read.
bool read_layer(const json& j, Layer& l, const std::string& where, std::string& error) {
    if (!j.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    for (const auto& [key, v] : j.items()) {
        const std::string at = where + "/" + excerpt(key);
        if (key == "wave") {
            static const std::pair<const char*, Wave> k_waves[] = {{"sine", Wave::Sine},
                                                                   {"square", Wave::Square},
                                                                   {"saw", Wave::Saw},
                                                                   {"triangle", Wave::Triangle},
                                                                   {"noise", Wave::Noise}};
            bool found = false;
            for (const auto& [n, w] : k_waves) {
                // The type test has to come before get<std::string>(), which throws on a value
                // that is not a string.
                if (v.is_string() && v.get<std::string>() == n) l.wave = w, found = true;
            }
            if (!found) {
                error = at + ": expected sine, square, saw, triangle or noise, got " + json_excerpt(v);
                return false;
            }
        } else if (key == "notes") {
            if (!v.is_array() || v.empty()) {
                error = at + ": expected a list of note names";
                return false;
            }
            for (const json& n : v) {
                double hz = 0.0;
                if (!n.is_string() || !note_frequency(n.get<std::string>(), hz)) {
                    error = at + ": bad note " + json_excerpt(n) +
                            " (expected like \"C5\", \"F#4\", \"Bb3\" or \"-\")";
                    return false;
                }
                l.notes.push_back(hz);
            }
        } else {
            // Maps each plain number key to its field, so they share one range check and one
            // assignment. A new one needs a field and a row here.
            static const std::pair<const char*, double Layer::*> k_numbers[] = {
                {"frequency", &Layer::frequency},
                {"frequency_end", &Layer::frequency_end},
                {"start", &Layer::start},
                {"length", &Layer::length},
                {"gain", &Layer::gain},
                {"attack", &Layer::attack},
                {"decay", &Layer::decay},
                {"sustain", &Layer::sustain},
                {"release", &Layer::release},
                {"tremolo_rate", &Layer::tremolo_rate},
                {"tremolo_depth", &Layer::tremolo_depth},
                {"vibrato_rate", &Layer::vibrato_rate},
                {"vibrato_depth", &Layer::vibrato_depth},
                {"lowpass", &Layer::lowpass},
                {"step", &Layer::step}};
            const std::string& name = key; // a lambda may not capture a structured binding (C++20)
            auto it = std::find_if(std::begin(k_numbers), std::end(k_numbers),
                                   [&](const auto& p) { return name == p.first; });
            if (it == std::end(k_numbers)) {
                error = at + ": unknown key";
                return false;
            }
            if (!v.is_number() || v.get<double>() < 0.0) {
                error = at + ": expected a number of 0 or more, got " + json_excerpt(v);
                return false;
            }
            l.*(it->second) = v.get<double>();
        }
    }
    if (!l.notes.empty()) {
        if (l.step <= 0.0) {
            error = where + ": a layer with notes needs a \"step\" above 0";
            return false;
        }
        // Five notes, rests included, at a step of 0.12 make 0.6 s. A length given explicitly is
        // kept, but each note still sounds for one step.
        if (l.length < 0.0) l.length = l.step * static_cast<double>(l.notes.size());
    }
    if (l.length <= 0.0) {
        error = where + "/length: expected a length above 0";
        return false;
    }
    // The step is checked on its own because an explicit short length could hide a huge one.
    if (l.start + l.length > AudioClip::k_max_seconds || l.step > AudioClip::k_max_seconds) {
        error = where + ": the layer ends after " + std::to_string(AudioClip::k_max_seconds) +
                " s, the longest sound a description may make";
        return false;
    }
    return true;
}

double envelope(const Layer& l, double t, double length) {
    // A release longer than the sound is cut to its length, so the fade then spans the whole
    // sound.
    const double release = std::min(l.release, length);
    double level = 1.0;
    if (l.attack > 0.0 && t < l.attack) {
        level = t / l.attack;
    } else if (l.decay > 0.0 && t < l.attack + l.decay) {
        level = 1.0 + (l.sustain - 1.0) * (t - l.attack) / l.decay;
    } else {
        // Sustain takes effect only together with a decay; without one the level stays at 1 after
        // the attack.
        level = l.decay > 0.0 ? l.sustain : 1.0;
    }
    // The fade multiplies the level reached so far, so it can overlap the attack or decay without
    // a jump. With length 0.3 and release 0.2 it starts at 0.1 s and has halved the level at 0.2
    // s.
    if (release > 0.0 && t > length - release) level *= std::max(0.0, (length - t) / release);
    return level;
}

// Renders one layer (or one note of a sequence) into `out` from sample `first`.
void render(const Layer& l, double frequency, double length, std::size_t first, std::vector<float>& out,
            std::uint32_t& noise_state) {
    const double rate = AudioClip::k_sample_rate;
    const auto count = static_cast<std::size_t>(length * rate);
    // Notes hold their own pitch: frequency_end applies only to a layer without notes.
    const double f_end = l.frequency_end >= 0.0 && l.notes.empty() ? l.frequency_end : frequency;
    // Coefficient of a one-pole low-pass. A cutoff of 900 Hz gives about 0.12, so the output moves
    // 12% of the way to each new sample; with no cutoff it is 1 and the wave passes unchanged.
    const double alpha = l.lowpass > 0.0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * l.lowpass / rate) : 1.0;
    double phase = 0.0, filtered = 0.0;
    // The second test cuts off a layer that runs past a shorter clip length instead of writing
    // beyond the buffer.
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Equal times give equal frequency ratios: 120 to 40 Hz is at about 69 Hz halfway. A zero
        // at either end has no usable ratio, so the start frequency is held.
        double f =
            frequency > 0.0 && f_end > 0.0 ? frequency * std::pow(f_end / frequency, t / length) : frequency;
        if (l.vibrato_rate > 0.0)
            f += l.vibrato_depth * std::sin(2.0 * std::numbers::pi * l.vibrato_rate * t);
        // Adding up phase step by step keeps the wave continuous while a sweep or vibrato changes
        // f. The floor keeps it from 0 to below 1, even when vibrato drives f negative.
        phase += f / rate;
        phase -= std::floor(phase);
        double s = 0.0;
        switch (l.wave) {
        case Wave::Sine:
            s = std::sin(2.0 * std::numbers::pi * phase);
            break;
        case Wave::Square:
            s = phase < 0.5 ? 1.0 : -1.0;
            break;
        case Wave::Saw:
            s = 2.0 * phase - 1.0;
            break;
        case Wave::Triangle:
            s = 1.0 - 4.0 * std::fabs(phase - 0.5);
            break;
        case Wave::Noise:
            noise_state = noise_state * 1664525u + 1013904223u;
            // The upper 24 bits divided by 2^23 run from 0 to just under 2, which the subtraction
            // centres on zero.
            s = static_cast<double>(noise_state >> 8) / static_cast<double>(1u << 23) - 1.0;
            break;
        }
        filtered += alpha * (s - filtered);
        double g = l.gain * envelope(l, t, length);
        if (l.tremolo_rate > 0.0) {
            // A depth of 0.5 swings the gain between full and half.
            g *= 1.0 - l.tremolo_depth * 0.5 * (1.0 + std::sin(2.0 * std::numbers::pi * l.tremolo_rate * t));
        }
        out[first + i] += static_cast<float>(filtered * g);
    }
}
} // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::load_asset(const std::filesystem::path& path, std::string& error) {
    json j;
    std::string why;
    if (!JsonReader::read_file(path, j, why)) {
        error = path.string() + ": " + why;
        return nullptr;
    }
    auto clip = synthesize(j, path.stem().string(), error);
    if (!clip) error = path.string() + ": " + error;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::synthesize(const json& d, std::string name, std::string& error) {
    if (!d.is_object()) {
        error = "expected an object";
        return nullptr;
    }
    double gain = 1.0, length = -1.0;
    std::vector<Layer> layers;
    for (const auto& [key, v] : d.items()) {
        if (key == "layers") {
            if (!v.is_array() || v.empty()) {
                error = "/layers: expected a non-empty list";
                return nullptr;
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                Layer l;
                if (!read_layer(v[i], l, "/layers/" + std::to_string(i), error)) return nullptr;
                layers.push_back(l);
            }
        } else if (key == "gain" || key == "length") {
            if (!v.is_number() || v.get<double>() <= 0.0) {
                error = "/" + key + ": expected a number above 0, got " + json_excerpt(v);
                return nullptr;
            }
            (key == "gain" ? gain : length) = v.get<double>();
        } else {
            error = "/" + excerpt(key) + ": unknown key";
            return nullptr;
        }
    }
    if (layers.empty()) {
        error = "/layers: missing";
        return nullptr;
    }
    if (length < 0.0) {
        // Layers may overlap, so the default is the latest end, not the sum of the lengths.
        for (const Layer& l : layers) length = std::max(length, l.start + l.length);
    }
    if (length > k_max_seconds) {
        error = "/length: longer than " + std::to_string(k_max_seconds) +
                " s, the longest sound a description may make";
        return nullptr;
    }
    std::vector<float> samples(static_cast<std::size_t>(length * k_sample_rate), 0.0f);
    // The fixed seed makes a description give the same noise on each load. The state runs on
    // through layers and notes, so a second noise layer does not repeat the first.
    std::uint32_t noise_state = 0x2545F491u;
    for (const Layer& l : layers) {
        const auto first = static_cast<std::size_t>(l.start * k_sample_rate);
        if (l.notes.empty()) {
            render(l, l.frequency, l.length, first, samples, noise_state);
            continue;
        }
        for (std::size_t n = 0; n < l.notes.size(); ++n) {
            // A rest renders nothing, but its index still counts: in the sequence C5 E5 G5 - C6
            // with step 0.12, the last note starts at 0.48 s.
            if (l.notes[n] <= 0.0) continue;
            const auto at = first + static_cast<std::size_t>(static_cast<double>(n) * l.step * k_sample_rate);
            render(l, l.notes[n], l.step, at, samples, noise_state);
        }
    }
    // Clamping waits until all layers are summed, so a loud mix can still be brought into range by
    // the clip gain.
    for (float& s : samples) s = std::clamp(static_cast<float>(s * gain), -1.0f, 1.0f);
    return std::make_shared<AudioClip>(std::move(name), std::move(samples));
}
