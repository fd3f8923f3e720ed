// The renderer: an EngineSystem that owns the window, draws every camera of the scene (shadow
// map, sky, parts, particles, debug lines), opens the Dear ImGui frame for overlays and the UI,
// then draws ImGui, takes requested screenshots and swaps.
//
// Frame contract (see ImGuiSetup.h): render(scene) leaves an ImGui frame open after the 3D pass;
// systems added after the Renderer draw widgets into ImGui draw lists in their render(scene);
// end_frame() renders the ImGui draw data over the picture, writes screenshots, swaps.
#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/render/SceneDrawer.h"
#include "platform/render/Window.h"

#include <memory>
#include <string>
#include <vector>

class Camera;
class RenderWorld;
class ImGuiGlRenderer;
class ScreenOverlay;

class Renderer : public EngineSystem {
  public:
    ProfileSection profile_section() const override { return ProfileSection::Render; }
    struct Options {
        Window::Options window;
        /// Empty the SDL event queue each frame (when no input system reads it).
        bool drain_events = false;
        int shadow_map_size = 2048; ///< pixels per side
    };

    /// Opens the window and sets up GL and ImGui; null with `error` set when that fails.
    static std::unique_ptr<Renderer> create(const Options& options, std::string& error);
    ~Renderer() override;

    static Renderer* current() { return current_; }
    Window& window() { return *window_; }

    /// Writes a PNG of the next finished frame (after the UI is drawn). Relative paths are taken
    /// from the working folder; the folder is created.
    void request_screenshot(const std::string& path);
    /// Path of the last screenshot written, empty if none (or the last one failed).
    const std::string& last_screenshot() const { return last_screenshot_; }

    /// Reads the finished frame's pixels (RGBA, rows from the top); for tests and screenshots.
    bool read_pixels(std::vector<unsigned char>& rgba, int& width, int& height) const;

    using Stats = RenderStats;
    /// Counters of the last frame.
    const Stats& stats() const { return stats_; }

    void begin_frame(float real_dt) override;
    void render(Scene& scene) override;
    void end_frame() override;

  private:
    Renderer() = default;
    struct Gpu;
    bool init(const Options& options, std::string& error);
    void draw_camera(RenderWorld& world, Camera& camera, int fb_width, int fb_height);
    void draw_overlays(RenderWorld& world);
    void draw_notice(int fb_w, int fb_h);
    void write_screenshot(const std::string& path);

    std::unique_ptr<Window> window_;
    SceneDrawer drawer_;
    std::unique_ptr<ImGuiGlRenderer> imgui_;
    Options options_;
    bool imgui_frame_open_ = false;
    float real_dt_ = 1.0f / 60.0f;
    std::vector<std::string> pending_screenshots_;
    std::vector<ScreenOverlay*> overlays_;
    std::string last_screenshot_;
    Stats stats_;
    static inline Renderer* current_ = nullptr;
};
