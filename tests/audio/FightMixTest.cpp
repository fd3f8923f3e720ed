// A short street fight mixed headless from the shipped clips and written as a WAV (kept in the
// build folder for listening): the mix is heard, does not clip, and near sounds are louder than
// the same sounds far away.
#include "platform/app/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace {
namespace fs = std::filesystem;
constexpr float k_frame = 1.0f / 60.0f;

std::shared_ptr<AudioClip> shipped(const std::string& name) {
    std::string error;
    auto clip = AudioClip::load_asset(fs::path(MH_SOURCE_DIR) / "assets/audio" / (name + ".json"), error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

/// Root mean square of the mono signal (left channel) from `from` to `to`, seconds.
float rms(const WavFile& wav, double from, double to) {
    const auto a = static_cast<std::size_t>(from * wav.sample_rate);
    const auto b = std::min(static_cast<std::size_t>(to * wav.sample_rate), wav.frames());
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) sum += double(wav.samples[2 * i]) * wav.samples[2 * i];
    return b > a ? static_cast<float>(std::sqrt(sum / double(b - a))) : 0.0f;
}

/// One street fight mixed by a recording audio system of its own: the music, a tank's engine,
/// a helicopter and a siren at their distances, and the hits of `cues` (seconds -> clip, metres).
std::vector<float> fight(const std::multimap<double, std::pair<const char*, float>>& cues) {
    Log::set_echo(false);
    Time::reset();
    SceneManager::reset();
    Engine engine;
    auto& audio = static_cast<AudioSystem&>(
        engine.add_system(std::make_unique<AudioSystem>(AudioSystem::Output::Record)));
    audio.mixer().music = 0.8f; // the shipped default
    Scene scene;
    scene.begin();
    scene.create_object("camera").add_component<AudioListener>();
    const auto loop = [&](const std::string& clip, float distance, bool music, float volume) {
        auto& g = scene.create_object(clip);
        g.set_active(false);
        g.transform().set_position(Vec3(0.0f, 0.0f, distance));
        auto& source = g.add_component<AudioSource>();
        source.clip = Asset<AudioClip>{clip, shipped(clip)};
        source.loop = true;
        source.spatial = !music;
        source.music = music;
        source.volume = volume;
        g.set_active(true);
    };
    loop("music_loop", 0.0f, true, 0.6f);
    loop("engine", 12.0f, false, 1.0f); // a tank closing in
    loop("rotor", 35.0f, false, 0.8f);  // a helicopter overhead
    loop("siren", 70.0f, false, 0.7f);  // the police on their way
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    auto next = cues.begin();
    for (int f = 0; f < static_cast<int>(6.0 / k_frame); ++f) {
        for (; next != cues.end() && next->first <= f * double(k_frame); ++next) {
            auto& clip = clips[next->second.first];
            if (!clip) clip = shipped(next->second.first);
            AudioSource::play_clip_at_point(clip, Vec3(next->second.second, 0.0f, 0.0f));
        }
        engine.frame(k_frame);
    }
    std::vector<float> out = audio.recording();
    SceneManager::reset();
    return out;
}
} // namespace

TEST(FightMix, AFightIsHeardWithoutClippingAndNearSoundsAreLouderThanFarOnes) {
    const std::multimap<double, std::pair<const char*, float>> hits = {
        {0.5, {"whoosh", 3.0f}},   {0.6, {"punch", 3.0f}},     {0.9, {"kick_impact", 3.0f}},
        {1.2, {"gunfire", 25.0f}}, {1.35, {"gunfire", 25.0f}}, {1.5, {"gunfire", 25.0f}},
        {4.6, {"punch", 4.0f}},    {4.8, {"explosion", 6.0f}}, {4.8, {"kick_impact", 2.0f}},
        {4.8, {"punch", 2.0f}}};
    // The same explosion near and far, the far one after the near one has died away.
    auto with_booms = hits;
    with_booms.insert({2.0, {"explosion", 8.0f}});
    with_booms.insert({3.8, {"explosion", 120.0f}});
    WavFile mix;
    mix.samples = fight(with_booms);
    WavFile without;               // the same fight without those two: the mix is repeatable, so the
    without.samples = fight(hits); // difference is what the two explosions added
    ASSERT_EQ(mix.samples.size(), without.samples.size());
    WavFile booms;
    for (std::size_t i = 0; i < mix.samples.size(); ++i)
        booms.samples.push_back(mix.samples[i] - without.samples[i]);
    const fs::path file = fs::path(MH_BUILD_DIR) / "tests" / "fight_mix.wav";
    std::string error;
    ASSERT_TRUE(mix.write(file, error)) << error;
    WavFile wav;
    ASSERT_TRUE(wav.read(file, error)) << error;
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.sample_rate, AudioClip::k_sample_rate);
    EXPECT_NEAR(static_cast<double>(wav.frames()) / wav.sample_rate, 6.0, 0.05);

    // Heard: the backdrop alone is well above silence, and so is the whole fight.
    EXPECT_GT(rms(wav, 0.1, 0.45), 0.02f) << "music, engine, rotor and siren";
    EXPECT_GT(rms(wav, 0.0, 6.0), 0.05f);
    // Not clipping: samples pinned at full scale are rare even where three hits land together.
    std::size_t pinned = 0;
    for (float s : wav.samples) pinned += std::fabs(s) >= 0.999f;
    EXPECT_LT(static_cast<double>(pinned) / wav.samples.size(), 1e-3) << pinned << " samples at full scale";
    // Near over far: the explosion at 8 m against the same one at 120 m, and against the backdrop.
    const float backdrop = rms(wav, 1.7, 1.95); // after the gunfire, before the first explosion
    const float near_boom = rms(booms, 2.0, 2.4), far_boom = rms(booms, 3.8, 4.2);
    EXPECT_GT(near_boom, 2.0f * backdrop) << "a near explosion stands out of the backdrop";
    EXPECT_GT(far_boom, 0.0f) << "a far one is still heard";
    EXPECT_LT(far_boom, 0.15f * near_boom) << "at 15 times the distance, far quieter";
}
