/*
 * Keeps a list of playing voices and sums them into stereo output. Both mix and advance go through
 * run, which moves every voice on and removes finished ones, so voices end at the same point with
 * or without sound. Only mix applies the limiter, whose gain carries over from one call to the
 * next.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

Mixer::VoiceId Mixer::play(std::shared_ptr<const AudioClip> clip, float gain, bool loop, AudioBus bus) {
    // Empty clips must be kept out: a looping one would never make progress in run's inner loop.
    if (!clip || clip->samples().empty()) return 0;
    const VoiceId id = next_id_++;
    // Id 0 means no voice, so the counter skips it when it wraps.
    if (next_id_ == 0) next_id_ = 1;
    // Room for a busy fight's sounds at the first one: a new voice then never takes memory.
    if (voices_.capacity() == 0) voices_.reserve(k_voice_room);
    voices_.push_back(Voice{id, std::move(clip), 0, std::max(gain, 0.0f), loop, bus});
    return id;
}

void Mixer::stop(VoiceId id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void Mixer::set_gain(VoiceId id, float gain) {
    for (Voice& v : voices_) {
        if (v.id == id) v.gain = std::max(gain, 0.0f);
    }
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
    for (const Voice& v : voices_) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

bool Mixer::is_playing(VoiceId id) const {
    return id != 0 && find(id) != nullptr;
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    run(out, frames);
    // A peak limiter: the gain drops at once to what keeps this frame under the limit, and
    // recovers smoothly, so loud moments are turned down rather than clipped.
    const float recover = 1.0f - std::exp(-1.0f / (k_release_seconds * AudioClip::k_sample_rate));
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        limiter_gain_ += (1.0f - limiter_gain_) * recover;
        // A peak of 1.8 at gain 1 drops the gain to 0.5, which puts the output at 0.9.
        if (peak * limiter_gain_ > k_limit) limiter_gain_ = k_limit / peak;
        l = std::clamp(l * limiter_gain_, -1.0f, 1.0f);
        r = std::clamp(r * limiter_gain_, -1.0f, 1.0f);
    }
}

void Mixer::advance(int frames) {
    run(nullptr, frames);
}

void Mixer::run(float* out, int frames) {
    for (Voice& v : voices_) {
        const std::vector<float>& s = v.clip->samples();
        const float g = v.gain * bus_gain(v.bus);
        int done = 0;
        while (done < frames) {
            // Stops at the clip's end or the request's. A looping 10-sample clip at position 8,
            // asked for 5 frames, gives 2, wraps to 0 and gives 3.
            const int n = static_cast<int>(std::min<std::size_t>(frames - done, s.size() - v.position));
            if (out) {
                for (int i = 0; i < n; ++i) {
                    const float x = s[v.position + i] * g;
                    out[2 * (done + i)] += x;
                    out[2 * (done + i) + 1] += x;
                }
            }
            v.position += n;
            done += n;
            if (v.position < s.size()) break;
            if (!v.loop) break;
            v.position = 0;
        }
    }
    // Removal waits until the loop is over, since erasing would disturb the iteration.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.clip->samples().size(); });
}

float Mixer::gain(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->gain : 0.0f;
}
