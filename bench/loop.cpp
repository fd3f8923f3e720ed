// Speed of the headless frame loop on an empty scene: the engine with the systems a headless run
// of the game has (input without devices, script runner, silent audio, ads, UI), one frame per
// iteration at the fixed 1/60 s. Frames per second is the rate counter ("frames_per_second").
#include "platform/ads/AdSystem.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {
void BM_HeadlessEmptySceneLoop(benchmark::State& state) {
    Log::set_echo(false);
    Time::reset();
    SceneManager::reset();
    {
        Engine engine;
        engine.add_system(std::make_unique<InputSystem>(false));
        engine.add_system(std::make_unique<ScriptRunner>());
        engine.add_system(std::make_unique<AudioSystem>(AudioSystem::Output::Silent));
        engine.add_system(std::make_unique<AdSystem>());
        engine.add_system(std::make_unique<UiSystem>());
        engine.set_rendering(false);
        SceneManager::start_scene(std::make_unique<Scene>("Empty"));
        for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60.0f); // settle
        for (auto _ : state) engine.frame(1.0f / 60.0f);
        state.counters["frames_per_second"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        engine.shutdown();
    }
    SceneManager::reset();
}
BENCHMARK(BM_HeadlessEmptySceneLoop)->Unit(benchmark::kMicrosecond);
} // namespace
