// Draws a scene's cameras with OpenGL: the shadow map of the sun around the main camera, then
// per camera its clear or sky, the parts (instanced by shape, culled to the view), debug lines
// and particles, into the screen or the camera's own texture.
#pragma once

#include "platform/core/Math.h"

#include <array>
#include <memory>
#include <string>

class Camera;
class RenderWorld;

/// Counters of one frame, for benchmarks and the debug overlay.
struct RenderStats {
    int cameras = 0;
    int parts_drawn = 0;
    int shadow_casters = 0;
    int particles = 0;
    int draw_calls = 0;
    int static_parts = 0;         ///< parts held ready in static batches (drawn or not)
    bool static_gathered = false; ///< the static batches were gathered again this frame
    /// Milliseconds spent choosing and gathering the parts of every pass (culling, detail,
    /// static batches), the renderer's own CPU share of submitting the frame.
    double gather_ms = 0.0;
};

class SceneDrawer {
  public:
    SceneDrawer();
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    /// Needs a current GL context: compiles the shaders, builds the unit meshes and the shadow map.
    bool init(int shadow_map_size, std::string& error);
    /// Draws every enabled camera of the world in order; the screen is `fb_w` x `fb_h` pixels.
    void draw(RenderWorld& world, int fb_w, int fb_h, RenderStats& stats);

    /// The light's view-projection for a square of half size `distance` in front of the viewer,
    /// snapped to whole shadow-map texels so that shadows do not shimmer as the camera moves.
    static Mat4 shadow_matrix(Vec3 view_pos, Vec3 view_forward, Vec3 light_dir, float distance, int map_size);

    /// What one pass draws: inside the planes of its view (a camera's, or the sun's for the
    /// shadow map), on its layers, near enough, and large enough on screen.
    struct CullView {
        std::array<Vec4, 6> planes{};
        Vec3 eye{0.0f};            ///< distances are measured from here (the camera)
        float max_distance = 0.0f; ///< metres, 0: none
        unsigned mask = ~0u;       ///< layer bits
        bool casters_only = false;
        /// Parts with a bounding radius under lod_min_radius + distance * lod_radius_per_metre
        /// are too small to see.
        float lod_min_radius = 0.0f;
        float lod_radius_per_metre = 0.0f;
        /// Likewise, round parts under coarse_min_radius + distance * coarse_radius_per_metre
        /// are drawn with their coarse mesh.
        float coarse_min_radius = 0.0f;
        float coarse_radius_per_metre = 0.0f;
        /// Distance and size test of a bounding sphere (the planes are tested by in_frustum):
        /// -1 not drawn, 0 drawn in full, 1 drawn coarse (if the shape has a coarse mesh).
        int detail(Vec3 centre, float radius) const;
        bool keeps(Vec3 centre, float radius) const { return detail(centre, radius) >= 0; }
    };
    /// The limits of `camera`, with planes taken from the view-projection `planes_from` and a
    /// view `view_height_px` pixels high.
    static CullView cull_view(const Camera& camera, const Mat4& planes_from, int view_height_px);
    /// -1 when the sphere is wholly outside the view's planes, 1 wholly inside, 0 across one.
    static int in_frustum(const CullView& view, Vec3 centre, float radius);

  private:
    struct Gpu;
    void draw_camera(RenderWorld& world, Camera& camera, int fb_w, int fb_h);
    void refresh_static(RenderWorld& world);
    void collect(const CullView& view, int& count);

    std::unique_ptr<Gpu> gpu_;
    RenderStats* stats_ = nullptr;
};
