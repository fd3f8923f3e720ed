// Frame time of the renderer on a 3,000-part city block with shadows at 1280x720 (Mesa's
// software renderer here), plus the CPU share of building the frame. Run under Xvfb:
//   xvfb-run -s "-screen 0 1280x720x24" build/<release>/bench/bench_render
#include "platform/app/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/GlApi.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/StaticBatch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {
/// A grid of blocks: each building is a body with windows, a roof and a few roof boxes; streets
/// with markings; parked cars and trees. About `target_parts` parts in all.
/// With `static_batch` the city's root carries a StaticBatch; the parked cars stay outside it
/// (traffic moves) and are drawn as instances posed every frame.
int build_city(Scene& scene, int target_parts, bool street_view, bool static_batch) {
    Random::seed(42);
    int parts = 0;
    auto& city = scene.create_object("city");
    if (static_batch) city.add_component<StaticBatch>();
    auto part = [&](const char* name, Vec3 pos, Vec3 size, PrimitiveShape shape, Color color,
                    SurfacePattern pattern = SurfacePattern::None) {
        const bool moves = std::string_view(name) == "car" || std::string_view(name) == "cabin";
        auto& g = scene.create_object(name, moves ? nullptr : &city.transform());
        g.transform().set_position(pos);
        auto& m = g.add_component<MeshRenderer>();
        m.shape = shape;
        m.size = size;
        m.color = color;
        m.pattern = pattern;
        if (pattern == SurfacePattern::Road) m.pattern_scale = Vec2(4.0f, 0.2f);
        ++parts;
    };
    part("ground", Vec3(0, -0.05f, 0), Vec3(1000, 0.1f, 1000), PrimitiveShape::Box,
         Color(0.5f, 0.6f, 0.45f, 1));
    const float block = 36.0f;
    for (int i = -10; i <= 10 && parts < target_parts; ++i) {
        part("street_ns", Vec3(i * block, 0.01f, 0), Vec3(12, 0.04f, 800), PrimitiveShape::Box,
             Color(0.27f, 0.28f, 0.3f, 1), SurfacePattern::Road);
    }
    for (int gx = -8; gx < 8 && parts < target_parts; ++gx) {
        for (int gz = -8; gz < 8 && parts < target_parts; ++gz) {
            const Vec3 c((gx + 0.5f) * block, 0, (gz + 0.5f) * block);
            for (int b = 0; b < 4 && parts < target_parts; ++b) {
                const Vec3 at = c + Vec3((b % 2) ? 6.5f : -6.5f, 0, (b / 2) ? 6.5f : -6.5f);
                const float h = Random::range(10.0f, 40.0f);
                const Color col(Random::range(0.5f, 0.9f), Random::range(0.5f, 0.85f),
                                Random::range(0.5f, 0.8f), 1);
                part("building", at + Vec3(0, h * 0.5f, 0), Vec3(11, h, 11), PrimitiveShape::Box, col,
                     SurfacePattern::Windows);
                part("roof", at + Vec3(0, h + 0.3f, 0), Vec3(9.5f, 0.6f, 9.5f), PrimitiveShape::Box,
                     Color(0.4f, 0.4f, 0.42f, 1));
                part("vent", at + Vec3(2, h + 1.0f, 1), Vec3(2, 1.4f, 2), PrimitiveShape::Box,
                     Color(0.6f, 0.6f, 0.6f, 1));
                part("tank", at + Vec3(-2, h + 1.2f, -2), Vec3(1.6f, 1.8f, 1.6f), PrimitiveShape::Cylinder,
                     Color(0.5f, 0.45f, 0.4f, 1));
            }
            part("tree", c + Vec3(16, 3, 0), Vec3(2.5f), PrimitiveShape::Sphere, Color(0.3f, 0.55f, 0.3f, 1));
            part("trunk", c + Vec3(16, 1, 0), Vec3(0.3f, 2, 0.3f), PrimitiveShape::Cylinder,
                 Color(0.4f, 0.3f, 0.2f, 1));
            part("car", c + Vec3(-15, 0.6f, 4), Vec3(1.8f, 0.9f, 4), PrimitiveShape::Box,
                 Color(0.8f, 0.2f, 0.2f, 1));
            part("cabin", c + Vec3(-15, 1.3f, 4), Vec3(1.6f, 0.6f, 2), PrimitiveShape::Wedge,
                 Color(0.2f, 0.2f, 0.25f, 1));
        }
    }
    auto& cam_obj = scene.create_object("camera");
    cam_obj.set_tag("MainCamera");
    if (street_view) {
        // Standing in a street between the blocks, looking along it: near buildings fill the
        // sides, the far end of the city is in view down the street.
        cam_obj.transform().set_position(Vec3(0, 3.5f, -150));
        cam_obj.transform().set_rotation(math::euler(4, 8, 0));
    } else {
        // High over the edge of the city looking across it, so that most parts are in view.
        cam_obj.transform().set_position(Vec3(0, 90, -330));
        cam_obj.transform().set_rotation(math::euler(22, 0, 0));
    }
    cam_obj.add_component<Camera>().far_clip = 900.0f;
    auto& sun = scene.create_object("sun");
    sun.transform().set_rotation(math::euler(50, -35, 0));
    sun.add_component<DirectionalLight>().shadow_distance = 80.0f;
    auto& fire = scene.create_object("fire");
    fire.transform().set_position(Vec3(0, 1, 0));
    auto& ps = fire.add_component<ParticleSystem>();
    ps.rate = 60.0f;
    ps.additive = true;
    return parts;
}

void BM_CityBlockFrame(benchmark::State& state) {
    Log::set_echo(false);
    Time::reset();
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
    Scene scene;
    scene.begin();
    const int parts =
        build_city(scene, static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
    for (int i = 0; i < 3; ++i) { // warm up: shader compile, first uploads
        renderer->begin_frame(1.0f / 60.0f);
        renderer->render(scene);
        renderer->end_frame();
    }
    std::vector<double> frame_ms, cpu_ms, draw_ms, draw_thread_ms, gather_ms;
    auto thread_ms = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        renderer->begin_frame(1.0f / 60.0f);
        const double c0 = thread_ms();
        renderer->render(scene);
        draw_thread_ms.push_back(thread_ms() - c0);
        gather_ms.push_back(renderer->stats().gather_ms);
        const auto td = std::chrono::steady_clock::now();
        renderer->end_frame();
        const auto t1 = std::chrono::steady_clock::now();
        gl::Finish(); // count the GPU's (here: the CPU rasteriser's) work in the frame
        const auto t2 = std::chrono::steady_clock::now();
        draw_ms.push_back(std::chrono::duration<double, std::milli>(td - t0).count());
        cpu_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        frame_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
    // BENCH_SCREENSHOT_DIR=folder writes the picture of the view, to compare runs by eye.
    if (const char* dir = std::getenv("BENCH_SCREENSHOT_DIR")) {
        renderer->request_screenshot(std::string(dir) + (state.range(1) ? "/city_street" : "/city_above") +
                                     (state.range(2) ? "_static.png" : ".png"));
        renderer->begin_frame(1.0f / 60.0f);
        renderer->render(scene);
        renderer->end_frame();
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["median_frame_ms"] = median(frame_ms);
    // Up to the swap; with a software rasteriser the swap waits for the picture.
    state.counters["median_submit_ms"] = median(cpu_ms);
    // Building and issuing the frame's GL commands (culling, batches, uploads, draw calls).
    // Wall time of that, which includes waiting for the rasteriser to finish the last frame...
    state.counters["median_draw_wall_ms"] = median(draw_ms);
    // ...and the time this thread worked in it: the submit cost proper (with a software
    // rasteriser it also holds the vertex work the driver does on this thread).
    state.counters["median_draw_cpu_ms"] = median(draw_thread_ms);
    state.counters["static_parts"] = renderer->stats().static_parts;
    // Of that, the renderer's own choosing and gathering of parts (the rest is the GL driver).
    state.counters["median_gather_ms"] = median(gather_ms);
    state.counters["parts"] = parts;
    state.counters["drawn"] = renderer->stats().parts_drawn;
    state.counters["shadow_casters"] = renderer->stats().shadow_casters;
    state.counters["draw_calls"] = renderer->stats().draw_calls;
}
// Arguments: parts, view (0: from above, 1: street level), static batch on the city (0, 1).
BENCHMARK(BM_CityBlockFrame)
    ->Args({3000, 0, 0})
    ->Args({3000, 0, 1})
    ->Args({3000, 1, 0})
    ->Args({3000, 1, 1})
    ->ArgNames({"parts", "street", "static"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
} // namespace
