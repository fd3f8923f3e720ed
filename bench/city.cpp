// Loading the city scene (the template, the hero, the navmesh over the whole city) and the
// gameplay scene "Gameplay 1" (the city with the cast, the HUD and the dialogs; level index 1)
// with the navmesh cache cold and warm (cold: a first run, the navmesh read from the file built
// ahead with the content; "NoBakedNavmesh": a first run without that file, building it), and one frame of the
// city drawn at 1280x720 from the hero's camera and from above. The frame figures need a display; run under
// Xvfb:
//   xvfb-run -s "-screen 0 1280x720x24" build/release/bench/bench_city
#include "flow/GlobalScripts.h"
#include "game/GameTypes.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/render/Camera.h"
#include "platform/render/GlApi.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::filesystem::path& cache_dir() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mh_bench_city_" + std::to_string(getpid()));
    return dir;
}

bool prepare() {
    static bool ready = false;
    if (ready) return true;
    Log::set_echo(false);
    register_platform_types();
    register_game_types();
    AssetLibrary::set_root(std::string(MH_SOURCE_DIR) + "/assets");
    LoadReport report;
    if (!SceneManager::set_content_root(std::string(MH_SOURCE_DIR) + "/assets", report)) return false;
    ready = true;
    return true;
}

double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

/// Loads `scene_name` and runs its first frame (where the navmesh is built or read from the
/// cache). Templates are read afresh each time, as a new run of the game would.
void load_city(benchmark::State& state, bool warm, const char* scene_name = "city", bool baked = true) {
    if (!prepare()) {
        state.SkipWithError("content root not found");
        return;
    }
    NavMesh::set_baked_folder(baked ? std::filesystem::path(MH_SOURCE_DIR) / "assets" / "navmesh"
                                    : std::filesystem::path());
    NavMesh::set_cache_folder(cache_dir());
    std::filesystem::remove_all(cache_dir());
    std::vector<double> ms, nav_ms;
    int polys = 0, vertices = 0, objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SceneManager::reset();
        TemplateLibrary::clear();
        Time::reset();
        if (warm) {
            if (!std::filesystem::exists(cache_dir()) || std::filesystem::is_empty(cache_dir())) {
                // Fill the cache once, untimed.
                Engine engine;
                LoadReport r;
                SceneManager::load_now(scene_name, r);
                engine.frame(1.0f / 60.0f);
                SceneManager::reset();
                TemplateLibrary::clear();
            }
        } else {
            std::filesystem::remove_all(cache_dir());
        }
        Engine engine;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        LoadReport report;
        if (!SceneManager::load_now(scene_name, report)) {
            state.SkipWithError(report.text().c_str());
            return;
        }
        engine.frame(1.0f / 60.0f);
        ms.push_back(ms_since(t0));
        state.PauseTiming();
        Scene& scene = *SceneManager::active_scene();
        const dtNavMesh* mesh = scene.extension<NavMesh>().detour_mesh();
        polys = vertices = 0;
        for (int i = 0; mesh && i < mesh->getMaxTiles(); ++i) {
            const dtMeshTile* tile = mesh->getTile(i);
            if (!tile || !tile->header) continue;
            polys += tile->header->polyCount;
            vertices += tile->header->vertCount;
        }
        objects = static_cast<int>(scene.objects().size());
        if (!warm) {
            // The navmesh build alone, from the same geometry, without the cache.
            NavMesh::set_cache_folder({});
            const std::filesystem::path baked_folder = NavMesh::baked_folder();
            NavMesh::set_baked_folder({});
            NavMeshSurface* surface = scene.find_object_of_type<NavMeshSurface>();
            const auto b0 = std::chrono::steady_clock::now();
            if (surface) surface->build();
            nav_ms.push_back(ms_since(b0));
            NavMesh::set_cache_folder(cache_dir());
            NavMesh::set_baked_folder(baked_folder);
        }
        state.ResumeTiming();
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
    std::sort(nav_ms.begin(), nav_ms.end());
    if (!nav_ms.empty()) state.counters["nav_build_ms"] = nav_ms[nav_ms.size() / 2];
    state.counters["nav_polys"] = polys;
    state.counters["nav_verts"] = vertices;
    state.counters["objects"] = objects;
    SceneManager::reset();
    std::filesystem::remove_all(cache_dir());
    NavMesh::set_baked_folder({});
}

void BM_LoadCityColdNavCache(benchmark::State& state) {
    load_city(state, false);
}
void BM_LoadCityWarmNavCache(benchmark::State& state) {
    load_city(state, true);
}
BENCHMARK(BM_LoadCityColdNavCache)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoadCityWarmNavCache)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadGameplayColdNavCache(benchmark::State& state) {
    GlobalScripts::CurrLevelIndex = 1;
    load_city(state, false, "Gameplay 1");
}
void BM_LoadGameplayWarmNavCache(benchmark::State& state) {
    GlobalScripts::CurrLevelIndex = 1;
    load_city(state, true, "Gameplay 1");
}
void BM_LoadGameplayNoBakedNavmesh(benchmark::State& state) {
    GlobalScripts::CurrLevelIndex = 1;
    load_city(state, false, "Gameplay 1", false);
}
BENCHMARK(BM_LoadGameplayColdNavCache)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoadGameplayNoBakedNavmesh)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoadGameplayWarmNavCache)->Unit(benchmark::kMillisecond)->Iterations(10);

/// One frame of the city at 1280x720 with shadows: 0 from the hero's camera at level 0's start,
/// 1 from high above the south edge, the whole city in view.
void BM_CityFrame(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("content root not found");
        return;
    }
    Renderer::Options o;
    o.window.width = 1280;
    o.window.height = 720;
    o.window.vsync = false;
    o.drain_events = true;
    std::string error;
    std::unique_ptr<Renderer> renderer = Renderer::create(o, error);
    if (!renderer) {
        state.SkipWithError(("no window or GL context: " + error).c_str());
        return;
    }
    SceneManager::reset();
    TemplateLibrary::clear();
    Time::reset();
    Engine engine;
    LoadReport report;
    if (!SceneManager::load_now("city", report)) {
        state.SkipWithError(report.text().c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60.0f);
    Scene& scene = *SceneManager::active_scene();
    if (state.range(0) == 1) {
        for (Camera* c : scene.find_objects_of_type<Camera>()) c->set_enabled(false);
        GameObject& cam = scene.create_object("Overview");
        cam.transform().set_position(Vec3(0.0f, 260.0f, -230.0f));
        cam.transform().set_rotation(math::euler(48.0f, 0.0f, 0.0f));
        Camera& c = cam.add_component<Camera>();
        c.far_clip = 900.0f;
    }
    for (int i = 0; i < 3; ++i) { // warm up: shader compile, first uploads
        renderer->begin_frame(1.0f / 60.0f);
        renderer->render(scene);
        renderer->end_frame();
    }
    std::vector<double> frame_ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        renderer->begin_frame(1.0f / 60.0f);
        renderer->render(scene);
        renderer->end_frame();
        gl::Finish();
        frame_ms.push_back(ms_since(t0));
    }
    std::sort(frame_ms.begin(), frame_ms.end());
    state.counters["median_frame_ms"] = frame_ms.empty() ? 0.0 : frame_ms[frame_ms.size() / 2];
    state.counters["parts"] = static_cast<double>(scene.find_objects_of_type<MeshRenderer>().size());
    state.counters["drawn"] = renderer->stats().parts_drawn;
    state.counters["shadow_casters"] = renderer->stats().shadow_casters;
    SceneManager::reset();
}
BENCHMARK(BM_CityFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
