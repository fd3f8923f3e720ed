// A view of the scene: perspective or orthographic, its clear, sky and fog, drawing order,
// and whether it draws to the screen or into its own texture (the minimap).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <string>

enum class CameraClear { Sky, Color, Depth, Nothing };

MH_ENUM_NAMES(CameraClear, {"sky", CameraClear::Sky}, {"color", CameraClear::Color},
              {"depth", CameraClear::Depth}, {"nothing", CameraClear::Nothing});

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; ///< unit length
};

class Camera : public Behaviour<Camera> {
  public:
    float field_of_view = 60.0f; ///< vertical, degrees
    float near_clip = 0.3f;      ///< metres
    float far_clip = 1000.0f;    ///< metres
    bool orthographic = false;
    float orthographic_size = 5.0f; ///< half the view height, metres
    int depth = 0;                  ///< drawing order among cameras, lower first
    CameraClear clear = CameraClear::Sky;
    Color background{0.19f, 0.3f, 0.47f, 1.0f}; ///< the clear colour of CameraClear::Color
    Color sky_top{0.33f, 0.56f, 0.86f, 1.0f};
    Color sky_horizon{0.78f, 0.87f, 0.95f, 1.0f}; ///< also the fog colour
    Color sky_ground{0.55f, 0.58f, 0.6f, 1.0f};
    float fog_start = 90.0f; ///< metres; fog_end <= fog_start turns fog off
    float fog_end = 350.0f;
    LayerMask culling_mask = 0xffffffffu; ///< bit per layer drawn
    /// Metres; parts wholly farther away are not drawn (0: up to far_clip).
    float draw_distance = 0.0f;
    /// Parts whose bounding sphere spans fewer pixels of the view's height are not drawn, so
    /// far away a model keeps only its large parts (0 draws every part however small).
    float min_part_pixels = 1.0f;
    /// Round parts (cylinders, spheres, capsules) spanning fewer pixels than this are drawn with
    /// their simpler mesh of fewer sides (0: always the full mesh).
    float coarse_part_pixels = 24.0f;
    /// Part of the target drawn into, as fractions (x, y from the lower left, width, height).
    Vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    /// Pixels of the camera's own texture; 0 draws to the screen.
    int target_width = 0;
    int target_height = 0;

    bool renders_to_texture() const { return target_width > 0 && target_height > 0; }
    /// The texture with the camera's last picture (0 before the first frame or headless).
    unsigned texture() const { return texture_; }
    void set_texture(unsigned texture) { texture_ = texture; }

    /// World to view in OpenGL eye space (looking down -z); the world's z forward maps to -z.
    Mat4 view_matrix() const;
    /// View to clip space for a target of this width / height.
    Mat4 projection_matrix(float aspect) const;
    Mat4 view_projection(float aspect) const { return projection_matrix(aspect) * view_matrix(); }
    /// Pixel aspect of what this camera draws into, given the screen size.
    float aspect_for(Vec2 screen_px) const;

    /// A world point in pixels of `screen_px` (x from the left, y from the top) and its distance
    /// in front of the camera in metres (z; negative behind the camera).
    Vec3 world_to_screen(Vec3 world, Vec2 screen_px) const;
    /// The ray from the camera through a pixel (x from the left, y from the top).
    Ray screen_point_to_ray(Vec2 pixel, Vec2 screen_px) const;

    /// The active scene's main camera (see RenderWorld::main_camera), or null.
    static Camera* main();

    std::uint64_t enable_order() const { return enable_order_; }

    static void describe(Describe<Camera>& d) {
        MH_FIELDS(d, field_of_view, near_clip, far_clip, orthographic, orthographic_size, depth, clear,
                  background, sky_top, sky_horizon, sky_ground, fog_start, fog_end, culling_mask,
                  draw_distance, min_part_pixels, coarse_part_pixels, viewport, target_width, target_height);
    }

  protected:
    void on_enable() override;
    void on_disable() override;

  private:
    unsigned texture_ = 0;
    std::uint64_t enable_order_ = 0;
};
