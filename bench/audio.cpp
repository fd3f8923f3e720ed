// CPU time of the mixer: one device buffer (1024 stereo frames) with a busy fight's voices, at a
// quiet level and loud enough that the limiter works on every frame.
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {
std::shared_ptr<AudioClip> noise_burst() {
    std::string error;
    nlohmann::json layer = {
        {"wave", "noise"}, {"lowpass", 2000}, {"length", 2.0}, {"attack", 0}, {"release", 0}};
    return AudioClip::synthesize({{"layers", nlohmann::json::array({layer})}}, "burst", error);
}

void mix_buffer(benchmark::State& state) {
    const auto clip = noise_burst();
    Mixer mixer;
    const int voices = static_cast<int>(state.range(0));
    const float gain = state.range(1) ? 1.0f : 0.02f; // loud: the sum passes the limit
    for (int i = 0; i < voices; ++i)
        mixer.play(clip, gain, true, i % 4 ? AudioBus::Effects : AudioBus::Music);
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(mix_buffer)->ArgNames({"voices", "loud"})->Args({24, 0})->Args({24, 1})->Args({64, 1});
} // namespace
