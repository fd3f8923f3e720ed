/*
 * Carries one picture from frame start to swap. begin_frame takes the frame time and window
 * events, render draws the scene and leaves a Dear ImGui frame open, and end_frame adds the
 * notice, draws the UI over the 3D picture, writes queued screenshots and swaps. Widgets can be
 * added between render and end_frame. imgui_frame_open_ links these calls, so a frame without
 * render still gets a black picture and a UI frame of its own.
 */
#include "platform/render/Renderer.h"

#include "platform/app/Log.h"
#include "platform/app/Paths.h"
#include "platform/app/PlayerNotice.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlApi.h"
#include "platform/render/ImGuiGlRenderer.h"
#include "platform/render/ImGuiSetup.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/Text3D.h"

#include <imgui.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>

// [SECTION] Setup

std::unique_ptr<Renderer> Renderer::create(const Options& options, std::string& error) {
    if (current_) {
        error = "a renderer already exists";
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    if (!r->init(options, error)) return nullptr;
    // Registered only after init has succeeded, so current() never returns a half-built renderer.
    current_ = r.get();
    return r;
}

// The order matters: the window brings the GL context that the drawer needs for its shaders, and
// the ImGui context is ensured before its GL backend starts. A failure returns with the later
// members unset, which the destructor allows for.
bool Renderer::init(const Options& options, std::string& error) {
    options_ = options;
    window_ = Window::create(options.window, error);
    if (!window_) return false;
    if (!drawer_.init(options.shadow_map_size, error)) return false;
    ImGuiSetup::ensure();
    imgui_ = std::make_unique<ImGuiGlRenderer>();
    if (!imgui_->init()) {
        error = "the UI shader does not compile (see the log)";
        return false;
    }
    return true;
}

// Also runs after a failed init, hence the null test and the check that this instance is the
// registered one. window_ is declared first and so destroyed last, after the drawer and the UI
// backend have gone.
Renderer::~Renderer() {
    if (imgui_) imgui_->shutdown();
    if (imgui_frame_open_ && ImGui::GetCurrentContext()) ImGui::EndFrame();
    if (current_ == this) current_ = nullptr;
}

// [SECTION] Frame

void Renderer::begin_frame(float real_dt) {
    // ImGui asserts on a time step that is not positive, so zero or less becomes 1/60 second.
    real_dt_ = real_dt > 0.0f ? real_dt : 1.0f / 60.0f;
    window_->begin_frame(options_.drain_events);
    if (window_->screenshot_key_this_frame()) {
        std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", std::localtime(&now));
        request_screenshot(
            (Paths::data_dir() / "screenshots" / (std::string("shot-") + stamp + ".png")).string());
    }
}

void Renderer::render(Scene& scene) {
    stats_ = Stats{};
    const int fb_w = window_->drawable_width(), fb_h = window_->drawable_height();
    RenderWorld& world = scene.extension<RenderWorld>();
    drawer_.draw(world, fb_w, fb_h, stats_);

    // Open the UI frame; overlays go into the background list, under the widgets.
    ImGuiIO& io = ImGui::GetIO();
    // The UI works directly in framebuffer pixels, with scale 1, so overlay positions need no
    // conversion.
    io.DisplaySize = ImVec2(static_cast<float>(fb_w), static_cast<float>(fb_h));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = real_dt_;
    // ImGui frames cannot nest. A second render before end_frame drops the first one's UI and
    // starts afresh.
    if (imgui_frame_open_) ImGui::EndFrame();
    ImGui::NewFrame();
    imgui_frame_open_ = true;
    draw_overlays(world);
}

void Renderer::draw_overlays(RenderWorld& world) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const Vec2 screen(static_cast<float>(window_->drawable_width()),
                      static_cast<float>(window_->drawable_height()));
    Camera* main = world.main_camera();
    if (main) {
        for (const Text3D* t : world.texts) {
            if (t->text.empty() || t->color.w <= 0.0f) continue;
            const Vec3 at = t->transform().position() + t->offset;
            const Vec3 s = main->world_to_screen(at, screen);
            // Text at or behind the near plane is skipped, as its projection would be meaningless.
            if (s.z <= main->near_clip) continue;
            // Height in world units that the view covers at the text's depth. With a 60 degree
            // field and depth 10 it is about 11.5, so text of size 1 on a full 1080 pixel viewport
            // comes out near 94 pixels high.
            const float view_h = main->orthographic
                                     ? 2.0f * main->orthographic_size
                                     : 2.0f * s.z * std::tan(main->field_of_view * 0.5f * math::k_deg_to_rad);
            const float px = t->size * screen.y * main->viewport.w / std::max(view_h, 1e-3f);
            if (px < 4.0f) continue;
            ImFont* font = t->bold ? ImGuiSetup::bold() : ImGuiSetup::regular();
            const float size = std::min(px, 200.0f);
            const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, t->text.c_str());
            const ImVec2 pos(s.x - extent.x * 0.5f, s.y - extent.y * 0.5f);
            const ImU32 col =
                ImGui::ColorConvertFloat4ToU32(ImVec4(t->color.x, t->color.y, t->color.z, t->color.w));
            // Four shifted dark copies make the outline, so they must go in before the coloured
            // text. The shift is 3 pixels at size 50 and never under 1.
            if (t->outline) {
                const ImU32 edge =
                    ImGui::ColorConvertFloat4ToU32(ImVec4(0.0f, 0.0f, 0.0f, 0.8f * t->color.w));
                const float o = std::max(1.0f, size * 0.06f);
                const float offs[4][2] = {{-o, 0}, {o, 0}, {0, -o}, {0, o}};
                for (const auto& d : offs)
                    list->AddText(font, size, ImVec2(pos.x + d[0], pos.y + d[1]), edge, t->text.c_str());
            }
            list->AddText(font, size, pos, col, t->text.c_str());
        }
    }
    OverlayContext ctx;
    ctx.draw_list = list;
    ctx.screen_size = screen;
    ctx.main_camera = main;
    overlays_.assign(world.overlays.begin(), world.overlays.end()); // an overlay may hide itself
    for (ScreenOverlay* o : overlays_) o->draw_overlay(ctx);
}

void Renderer::end_frame() {
    const int fb_w = window_->drawable_width(), fb_h = window_->drawable_height();
    if (!imgui_frame_open_) {
        // No scene this frame (loading): show black rather than last frame's leftovers.
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::Viewport(0, 0, fb_w, fb_h);
        gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(fb_w), static_cast<float>(fb_h));
        io.DeltaTime = real_dt_;
        ImGui::NewFrame();
    }
    // Must come before ImGui::Render, which closes the draw lists.
    draw_notice(fb_w, fb_h);
    ImGui::Render();
    imgui_frame_open_ = false;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    imgui_->draw(*ImGui::GetDrawData(), fb_w, fb_h);
    // Read after the UI is drawn but before the swap, which leaves the back buffer's contents
    // undefined.
    if (!pending_screenshots_.empty()) {
        const std::vector<std::string> paths = std::move(pending_screenshots_);
        pending_screenshots_.clear();
        for (const std::string& p : paths) write_screenshot(p);
    }
    window_->swap();
}

// A notice about the game's own files, in a dark band along the top of the screen, over everything.
void Renderer::draw_notice(int fb_w, int fb_h) {
    const std::string_view text = PlayerNotice::showing(real_dt_);
    if (text.empty() || fb_w <= 0 || fb_h <= 0) return;
    ImDrawList* list = ImGui::GetForegroundDrawList();
    ImFont* font = ImGuiSetup::regular();
    // 3.5 percent of the screen height: 37.8 pixels at 1080.
    const float size = std::clamp(static_cast<float>(fb_h) * 0.035f, 12.0f, 48.0f);
    const float wrap = static_cast<float>(fb_w) * 0.9f;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // The view need not end in a zero, so both ends are passed. Measuring and drawing must share
    // size and wrap width, or the band will not fit the text.
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, wrap, begin, end);
    const float pad = size * 0.5f;
    const ImVec2 at((static_cast<float>(fb_w) - extent.x) * 0.5f, pad * 2.0f);
    list->AddRectFilled(ImVec2(at.x - pad, at.y - pad), ImVec2(at.x + extent.x + pad, at.y + extent.y + pad),
                        IM_COL32(0, 0, 0, 200), pad * 0.5f);
    list->AddText(font, size, at, IM_COL32(255, 235, 160, 255), begin, end, wrap);
}

// [SECTION] Screenshots

void Renderer::request_screenshot(const std::string& path) {
    pending_screenshots_.push_back(path);
}

bool Renderer::read_pixels(std::vector<unsigned char>& rgba, int& width, int& height) const {
    width = window_->drawable_width();
    height = window_->drawable_height();
    // On an empty drawable, width and height are already set but rgba is left as it was.
    if (width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows start at the bottom; images start at the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> tmp(row);
    // Swaps rows from the outside in; with height 5, rows 0 and 4 then 1 and 3 change places and
    // row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = rgba.data() + static_cast<std::size_t>(y) * row;
        unsigned char* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255; // the screen is opaque
    return true;
}

void Renderer::write_screenshot(const std::string& path) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    // Cleared first, so any early return leaves it empty.
    last_screenshot_.clear();
    if (!read_pixels(rgba, w, h)) {
        Log::warning("screenshot " + path + ": nothing to capture");
        return;
    }
    std::error_code ec;
    const std::filesystem::path p(path);
    // A folder that cannot be created is not reported here; writing the file then fails and logs
    // the warning.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        Log::warning("screenshot " + path + ": cannot write the file");
        return;
    }
    last_screenshot_ = path;
    Log::info("screenshot written: " + path);
}
