// Reading scene files: time per object for a wide scene and for one nested to the depth limit,
// so that loading stays linear in the file's size; and refusing a file nested far too deep.
#include "platform/app/Log.h"
#include "platform/core/SceneLoader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
std::filesystem::path write_scene(const std::string& tag, const std::string& text) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("mh_bench_" + tag + "_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << text;
    return file;
}

std::string nested(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "Level", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

// Chains of `depth` objects, as many as make `objects` in all.
std::string forest(int objects, int depth) {
    std::string text = R"({"objects": [)";
    for (int made = 0; made < objects; made += depth) {
        if (made > 0) text += ",";
        text += nested(depth).substr(13, nested(depth).size() - 15);
    }
    return text + "]}";
}

void load(benchmark::State& state, const std::filesystem::path& file, bool expect_ok) {
    Log::set_echo(false);
    for (auto _ : state) {
        SceneLoader loader(file, "bench", -1);
        loader.run();
        if (loader.report().ok() != expect_ok) state.SkipWithError("unexpected load result");
        benchmark::DoNotOptimize(loader.report());
    }
}

void BM_LoadObjectsByDepth(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    const auto file = write_scene("forest", forest(objects, depth));
    load(state, file, true);
    state.counters["objects"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadObjectsByDepth)
    ->Args({6400, 1})
    ->Args({6400, 8})
    ->Args({6400, 64})
    ->Args({25600, 1})
    ->Args({25600, 64})
    ->Args({102400, 1})
    ->Args({102400, 64});

void BM_RefuseNestedTwentyThousandDeep(benchmark::State& state) {
    const auto file = write_scene("deep", nested(20000));
    load(state, file, false);
    std::filesystem::remove(file);
}
BENCHMARK(BM_RefuseNestedTwentyThousandDeep);
} // namespace
