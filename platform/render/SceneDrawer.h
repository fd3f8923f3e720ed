// Draws a scene's cameras with OpenGL: the shadow map of the sun around the main camera, then
// per camera its clear or sky, the parts (instanced by shape, culled to the view), debug lines
// and particles, into the screen or the camera's own texture.
#pragma once

#include "platform/core/Math.h"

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

  private:
    struct Gpu;
    void draw_camera(RenderWorld& world, Camera& camera, int fb_w, int fb_h);

    std::unique_ptr<Gpu> gpu_;
    RenderStats* stats_ = nullptr;
};
