// Audio: synthesized clips, sources, one-shots at a point, bus volumes, the silent output.
#include "platform/app/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/CoreStatics.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Attack and release are 0, so the square wave has its full level from the first sample to the
// last and tests can predict exact gains. The nested braces build a list holding one layer. If
// synthesis fails, the failure is recorded and the caller receives a null clip.
std::shared_ptr<AudioClip> tone(float seconds, std::string name = "tone") {
    std::string error;
    auto clip = AudioClip::synthesize(
        json{
            {"layers",
             {{{"wave", "square"}, {"frequency", 100}, {"length", seconds}, {"attack", 0}, {"release", 0}}}}},
        std::move(name), error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// The fixture joins an engine, a silent audio system and a running scene. Tests create sources in
// the scene, advance time with frames(), then read either played(), the log of started sounds with
// their volumes, or the mixer's live voices.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        register_core_statics();
        StaticRegistry::reset_all();
        // The engine owns the system; the pointer kept here only borrows it and is valid as long
        // as the engine lives. The cast is sound because the object was created as an AudioSystem
        // in the same expression.
        audio = static_cast<AudioSystem*>(
            &engine.add_system(std::make_unique<AudioSystem>(AudioSystem::Output::Silent)));
        scene.begin();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f);
    }

    // Members are destroyed in reverse order, so the scene and its sources go before the engine
    // and the audio system they play through. Keep the engine declared first.
    Engine engine;
    AudioSystem* audio = nullptr;
    Scene scene;
};

TEST_F(AudioTest, AOneShotAtAPointIsQuieterFartherFromTheListener) {
    scene.create_object("camera").add_component<AudioListener>();
    auto clip = tone(0.1f, "boom");
    // The distances run from inside the near range to beyond the far one; the three between must
    // fall steadily without reaching zero.
    const float distances[] = {2.0f, 10.0f, 40.0f, 150.0f, 250.0f};
    for (float d : distances) AudioSource::play_clip_at_point(clip, Vec3(0.0f, 0.0f, d), 0.8f);
    ASSERT_EQ(audio->played().size(), 5u);
    EXPECT_EQ(audio->played()[0].clip, "boom");
    EXPECT_FLOAT_EQ(audio->played()[0].volume, 0.8f) << "full volume within the near distance";
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_LT(audio->played()[i].volume, audio->played()[i - 1].volume) << distances[i];
        EXPECT_GT(audio->played()[i].volume, 0.0f) << distances[i];
    }
    EXPECT_FLOAT_EQ(audio->played()[4].volume, 0.0f) << "beyond the far distance";

    // Moving the listener moves the attenuation with it.
    audio->clear_played();
    // The sound is 40 from the origin again, but now the listener stands on the same spot, so it
    // must be as loud as the nearest one was. No frame runs in between: the volume is worked out
    // when the clip is started.
    scene.find("camera")->transform().set_position(Vec3(0.0f, 0.0f, 40.0f));
    AudioSource::play_clip_at_point(clip, Vec3(0.0f, 0.0f, 40.0f), 0.8f);
    EXPECT_FLOAT_EQ(audio->played()[0].volume, 0.8f);
}

TEST_F(AudioTest, ASpatialSourceFadesAsItMovesAway) {
    scene.create_object("camera").add_component<AudioListener>();
    auto& siren = scene.create_object("siren");
    // Activating an object starts its source, so the object stays inactive until the clip and
    // flags are set.
    siren.set_active(false);
    auto& source = siren.add_component<AudioSource>();
    source.clip = Asset<AudioClip>{"tone", tone(0.5f)};
    source.loop = true;
    source.spatial = true;
    siren.set_active(true);
    frames(1);
    EXPECT_FLOAT_EQ(audio->mixer().gain(source.voice()), 1.0f);
    siren.transform().set_position(Vec3(0.0f, 0.0f, 20.0f));
    frames(1);
    // The gain is 5 divided by the distance once that exceeds 5, so 20 gives 0.25. A frame has to
    // run after the move before the mixer shows it.
    EXPECT_FLOAT_EQ(audio->mixer().gain(source.voice()), 5.0f / 20.0f);
    source.spatial = false;
    frames(1);
    // Switching spatial off freezes the last gain; it does not return to 1.
    EXPECT_FLOAT_EQ(audio->mixer().gain(source.voice()), 5.0f / 20.0f) << "only spatial sources follow";
}

TEST_F(AudioTest, AHeadlessRunOpensNoAudioDevice) {
    auto& g = scene.create_object("music");
    auto& source = g.add_component<AudioSource>();
    source.clip = Asset<AudioClip>{"tone", tone(0.5f)};
    // The object was already active when the clip was assigned, so the source must be started by
    // hand.
    source.play();
    frames(3);
    EXPECT_TRUE(source.is_playing());
    EXPECT_FALSE(audio->device_open());
    // This asks SDL about the whole process, so a test that started SDL audio and left it running
    // would fail it too.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(AudioTest, ASourcePlaysOnEnableStopsWhenItsClipEndsAndWhenDisabled) {
    auto& g = scene.create_object("speaker");
    g.set_active(false);
    auto& source = g.add_component<AudioSource>();
    source.clip = Asset<AudioClip>{"tone", tone(0.25f)};
    EXPECT_FALSE(source.is_playing());
    g.set_active(true); // play_on_awake
    EXPECT_TRUE(source.is_playing());
    // The clip of 0.25 s lasts 15 frames. It is still playing after 14 and must have ended after
    // 16, which leaves one frame of slack for rounding.
    frames(14); // 0.233 s
    EXPECT_TRUE(source.is_playing());
    frames(2);
    EXPECT_FALSE(source.is_playing()) << "the silent output lets the clip run out";

    source.loop = true;
    source.play();
    // One second is four times the length of the clip.
    frames(60);
    EXPECT_TRUE(source.is_playing()) << "a looping clip goes on";
    source.play_one_shot(tone(1.0f), 0.5f);
    // The loop and the one-shot are separate voices of the same source.
    EXPECT_EQ(audio->mixer().voice_count(), 2u);
    g.set_active(false);
    EXPECT_FALSE(source.is_playing());
    EXPECT_EQ(audio->mixer().voice_count(), 0u) << "disabling stops the one-shots too";
}

TEST_F(AudioTest, BusVolumesScaleWhatReachesTheOutput) {
    audio->mixer().master = 0.5f;
    audio->mixer().music = 0.4f;
    audio->mixer().effects = 1.0f;
    auto& g = scene.create_object("speaker");
    auto& music = g.add_component<AudioSource>();
    music.play_on_awake = false;
    music.music = true;
    music.volume = 0.5f;
    music.clip = Asset<AudioClip>{"tone", tone(1.0f)};
    music.play();
    // The flag is read when a sound starts, so changing it sends the next one to the effects bus
    // and leaves the music already recorded as it was.
    music.music = false;
    music.play_one_shot(tone(1.0f, "click"));
    ASSERT_EQ(audio->played().size(), 2u);
    // The source's volume is multiplied by the master and by its bus: 0.5 x 0.5 x 0.4 = 0.1 for
    // the music. The click gets 0.5 x 0.5 x 1.0 = 0.25.
    EXPECT_FLOAT_EQ(audio->played()[0].volume, 0.5f * 0.5f * 0.4f);
    EXPECT_FLOAT_EQ(audio->played()[1].volume, 0.5f * 0.5f);

    // The mixed signal carries the same gains: a full-scale square wave at 0.1.
    Mixer m;
    m.master = 0.5f;
    m.play(tone(0.1f), 0.2f, false, AudioBus::Effects);
    float out[2 * 64];
    m.mix(out, 64);
    // The samples are interleaved, so 10 and 11 are left and right of frame 5. The absolute value
    // is taken because a square wave may be in either half of its cycle; 1.0 x 0.2 x 0.5 gives
    // 0.1.
    EXPECT_FLOAT_EQ(std::fabs(out[10]), 0.1f);
    EXPECT_FLOAT_EQ(out[10], out[11]) << "both channels";
}

TEST(AudioClipTest, EveryShippedSoundSynthesizes) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(MH_SOURCE_DIR) / "assets/audio")) {
        if (entry.path().extension() != ".json") continue;
        ++count;
        std::string error;
        auto clip = AudioClip::load_asset(entry.path(), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GT(clip->length(), 0.005f) << entry.path();
        EXPECT_LT(clip->length(), 10.0f) << entry.path();
        float peak = 0.0f;
        for (float s : clip->samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f) << entry.path() << " is (nearly) silent";
    }
    // Without a minimum count, a folder with no descriptions in it would pass unchecked.
    EXPECT_GE(count, 11);
}

TEST(AudioClipTest, MalformedDescriptionsNameTheBadPlace) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text is valid JSON, since json::parse would throw otherwise; only the description in it
    // is wrong. The misspelt key is part of the first case.
    const Case cases[] = {
        {R"({"layers": [{"wave": "sine", "lenght": 1}]})", "/layers/0/lenght: unknown key"},
        {R"({"layers": [{"wave": "buzz", "length": 1}]})",
         "/layers/0/wave: expected sine, square, saw, triangle or noise"},
        {R"({"layers": [{"notes": ["C5", "H2"], "step": 0.1}]})", "/layers/0/notes: bad note \"H2\""},
        {R"({"layers": [{"notes": ["C5"]}]})", "/layers/0: a layer with notes needs a \"step\" above 0"},
        {R"({"layers": [{"frequency": -5, "length": 1}]})",
         "/layers/0/frequency: expected a number of 0 or more"},
        {R"({"layers": [{"wave": "sine"}]})", "/layers/0/length: expected a length above 0"},
        {R"({"gain": 1})", "/layers: missing"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::synthesize(json::parse(c.text), "x", error)) << c.text;
        // rfind from position 0 matches only at the start, so the message must begin with the
        // expected text but may go on after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

TEST(AudioClipTest, NotesPlayAtTheirPitchAndRestsAreSilent) {
    std::string error;
    auto clip = AudioClip::synthesize(
        json::parse(
            R"({"layers": [{"wave": "square", "notes": ["A4", "-"], "step": 0.5, "attack": 0, "release": 0}]})"),
        "x", error);
    ASSERT_TRUE(clip) << error;
    const auto& s = clip->samples();
    // Two steps of 0.5 s make one second, and the clip holds one value per sample, not one per
    // channel.
    ASSERT_EQ(s.size(), static_cast<std::size_t>(AudioClip::k_sample_rate));
    int rising = 0; // sign changes upward in the first half: 440 Hz x 0.5 s
    for (std::size_t i = 1; i < s.size() / 2; ++i) rising += (s[i - 1] < 0.0f && s[i] >= 0.0f);
    // The first sample has no predecessor and a cycle may be cut at the end, so the count can miss
    // 220 slightly.
    EXPECT_NEAR(rising, 220, 2);
    // With a release of 0 the note leaves no tail, so the rest can be compared with exact zero.
    EXPECT_TRUE(std::all_of(s.begin() + s.size() / 2, s.end(), [](float x) { return x == 0.0f; }));
}

} // namespace

TEST(Mixer, LoudMomentsAreTurnedDownInsteadOfClippedAndTheLevelComesBack) {
    std::string error;
    const auto square = [&](float seconds, float gain) {
        nlohmann::json layer = {
            {"wave", "square"}, {"frequency", 100}, {"length", seconds}, {"attack", 0}, {"release", 0}};
        // json::array makes certain that the layer is put in a list; a bare braced {layer} can be
        // taken as a copy of the object.
        nlohmann::json description = {{"gain", gain}, {"layers", nlohmann::json::array({layer})}};
        auto clip = AudioClip::synthesize(description, "square", error);
        EXPECT_TRUE(clip) << error;
        return clip;
    };
    Mixer mixer;
    const int second = AudioClip::k_sample_rate;
    // Room for one second of stereo, the longest stretch mixed at once below.
    std::vector<float> out(static_cast<std::size_t>(2 * second));
    // Three full-scale hits at once (3.0 summed) over a quiet tone, then the tone alone.
    for (int i = 0; i < 3; ++i) mixer.play(square(0.2f, 1.0f), 1.0f, false, AudioBus::Effects);
    mixer.play(square(3.0f, 0.2f), 1.0f, false, AudioBus::Effects);
    // A quarter of a second covers the hits of 0.2 s and a little of what follows. The waves start
    // together at the same frequency, so their peaks add up to 3.2 with the quiet tone.
    mixer.mix(out.data(), second / 4);
    float loudest = 0.0f;
    // A quarter of a second in two channels is second / 2 values; the rest of the buffer has not
    // been mixed yet.
    for (int i = 0; i < second / 2; ++i)
        loudest = std::max(loudest, std::fabs(out[static_cast<std::size_t>(i)]));
    EXPECT_LE(loudest, Mixer::k_limit + 1e-6f);
    EXPECT_GT(loudest, 0.8f * Mixer::k_limit) << "turned down to the limit, not far below it";
    mixer.mix(out.data(), second); // a second of the quiet tone alone
    // After 1.25 s the tone of 3 s is still sounding, so the gain has recovered while there was a
    // signal, not in silence.
    EXPECT_NEAR(mixer.limiter_gain(), 1.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(out[static_cast<std::size_t>(2 * second - 2)]), 0.2f, 1e-3f)
        << "heard at its own level";
}
