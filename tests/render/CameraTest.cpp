// Camera projection, picking rays and drawing order, without a GL context.
#include "platform/render/Camera.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SceneDrawer.h"

#include <gtest/gtest.h>

namespace {
// Places cameras in a bare Scene and checks the numbers they give: world points to pixels, pixels
// to rays, aspect ratios, the order RenderWorld lists cameras in, and the volume a shadow matrix
// covers. An unrotated camera looks along +z with x to the right and y up, while screen y grows
// downwards from the top edge. Tests with a scene call begin() before creating objects.
const Vec2 k_screen(1280.0f, 720.0f);

// The scene owns the object and its camera, so the returned reference is good only while the scene
// lives.
Camera& make_camera(Scene& scene, const char* name, Vec3 pos, Vec3 euler) {
    auto& g = scene.create_object(name);
    g.transform().set_position(pos);
    g.transform().set_rotation(math::euler(euler));
    return g.add_component<Camera>();
}

TEST(CameraProjection, WorldPointsLandWhereAPlayerSeesThem) {
    Scene scene;
    scene.begin();
    Camera& cam = make_camera(scene, "cam", Vec3(0, 0, 0), Vec3(0, 0, 0));
    struct Case {
        Vec3 world;
        int side_x; // -1 left of centre, 0 centre, 1 right
        int side_y; // -1 above centre, 0 centre, 1 below
    };
    const Case cases[] = {{{0, 0, 10}, 0, 0},
                          {{3, 0, 10}, 1, 0},
                          {{-3, 0, 10}, -1, 0},
                          {{0, 3, 10}, 0, -1},
                          {{0, -3, 10}, 0, 1}};
    for (const Case& c : cases) {
        const Vec3 s = cam.world_to_screen(c.world, k_screen);
        const float dx = s.x - k_screen.x / 2, dy = s.y - k_screen.y / 2;
        // Turns an offset into -1, 0 or 1 with a dead zone of one pixel: 50 gives 1 - 0 = 1, -50
        // gives 0 - 1 = -1, and 0.3 gives 0.
        EXPECT_EQ((dx > 1.0f) - (dx < -1.0f), c.side_x) << c.world.x << "," << c.world.y;
        EXPECT_EQ((dy > 1.0f) - (dy < -1.0f), c.side_y) << c.world.x << "," << c.world.y;
        // z is the depth along the view direction, not the straight distance: (3, 0, 10) is about
        // 10.44 away but still gives 10.
        EXPECT_NEAR(s.z, 10.0f, 1e-3f);
    }
    // Behind the camera: negative distance, so overlays can skip it.
    EXPECT_LT(cam.world_to_screen(Vec3(0, 0, -5), k_screen).z, 0.0f);
}

TEST(CameraProjection, EdgeOfTheVerticalFieldOfViewIsTheTopOfTheScreen) {
    Scene scene;
    scene.begin();
    Camera& cam = make_camera(scene, "cam", Vec3(0, 0, 0), Vec3(0, 0, 0));
    cam.field_of_view = 90.0f; // tan(45) = 1: at 10 m ahead the top edge is 10 m up
    EXPECT_NEAR(cam.world_to_screen(Vec3(0, 10, 10), k_screen).y, 0.0f, 0.5f);
    cam.orthographic = true;
    // The orthographic size is half the visible height, so 4 up is the top edge and 4 down the
    // bottom edge, whatever the depth.
    cam.orthographic_size = 4.0f;
    EXPECT_NEAR(cam.world_to_screen(Vec3(0, 4, 30), k_screen).y, 0.0f, 0.5f);
    EXPECT_NEAR(cam.world_to_screen(Vec3(0, -4, 30), k_screen).y, k_screen.y, 0.5f);
}

TEST(CameraProjection, RayThroughAPixelProjectsBackToThatPixel) {
    Scene scene;
    scene.begin();
    // Off the origin and turned on two axes, so a mistake in either direction of the transform
    // cannot cancel out as it might at zero.
    Camera& cam = make_camera(scene, "cam", Vec3(5, 8, -3), Vec3(25, 140, 0));
    const Vec2 pixels[] = {{640, 360}, {10, 10}, {1270, 700}, {300, 650}};
    for (bool ortho : {false, true}) {
        cam.orthographic = ortho;
        for (Vec2 p : pixels) {
            const Ray r = cam.screen_point_to_ray(p, k_screen);
            EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-4f);
            // Any point along the ray must land on the same pixel; 20 units is just one choice.
            // Orthographic rays run parallel, so there the pixel is carried by the origin and not
            // by the direction.
            const Vec3 back = cam.world_to_screen(r.origin + r.direction * 20.0f, k_screen);
            EXPECT_NEAR(back.x, p.x, 0.05f) << (ortho ? "ortho" : "perspective");
            EXPECT_NEAR(back.y, p.y, 0.05f) << (ortho ? "ortho" : "perspective");
        }
    }
    // The centre ray of a perspective camera is its forward direction.
    cam.orthographic = false;
    const Ray centre = cam.screen_point_to_ray(k_screen * 0.5f, k_screen);
    EXPECT_NEAR(glm::dot(centre.direction, cam.transform().forward()), 1.0f, 1e-4f);
}

TEST(CameraProjection, ViewportAndTextureDecideTheAspect) {
    Scene scene;
    scene.begin();
    Camera& cam = make_camera(scene, "cam", Vec3(0), Vec3(0));
    EXPECT_NEAR(cam.aspect_for(k_screen), 1280.0f / 720.0f, 1e-5f);
    cam.viewport = Vec4(0.5f, 0.0f, 0.5f, 1.0f); // right half of the screen
    EXPECT_NEAR(cam.aspect_for(k_screen), 640.0f / 720.0f, 1e-5f);
    // A target size replaces the screen size while the viewport still applies: 256 * 0.5 / 128 =
    // 1.
    cam.target_width = 256;
    cam.target_height = 128;
    EXPECT_NEAR(cam.aspect_for(k_screen), 1.0f, 1e-5f); // half of a 2:1 texture
}

TEST(CameraOrder, TexturesFirstThenDepthThenEnableOrder) {
    Scene scene;
    scene.begin();
    Camera& hud = make_camera(scene, "hud", Vec3(0), Vec3(0));
    hud.depth = 5;
    Camera& world_a = make_camera(scene, "world_a", Vec3(0), Vec3(0));
    Camera& world_b = make_camera(scene, "world_b", Vec3(0), Vec3(0));
    Camera& map = make_camera(scene, "map", Vec3(0), Vec3(0));
    map.depth = 50;
    map.target_width = map.target_height = 64;
    Camera& back = make_camera(scene, "back", Vec3(0), Vec3(0));
    back.depth = -1;

    RenderWorld& w = scene.extension<RenderWorld>();
    // The map comes first despite its depth of 50 because it draws into a texture. The rest go by
    // depth, and the two world cameras, equal in depth, keep the order they were created in.
    const std::vector<Camera*> expected = {&map, &back, &world_a, &world_b, &hud};
    EXPECT_EQ(w.cameras_in_order(), expected);

    // Main camera: the tagged screen camera; without a tag, the screen camera drawn last.
    EXPECT_EQ(w.main_camera(), &hud);
    world_b.game_object().set_tag("MainCamera");
    EXPECT_EQ(w.main_camera(), &world_b);
    // An inactive camera drops out of both the main camera choice and the list, leaving 4 of 5.
    world_b.game_object().set_active(false);
    EXPECT_EQ(w.main_camera(), &hud);
    EXPECT_EQ(w.cameras_in_order().size(), 4u);
    // A camera into a texture is never the main camera.
    map.game_object().set_tag("MainCamera");
    // world_b is still inactive and the tagged map does not qualify, so the choice falls back to
    // the last screen camera.
    EXPECT_EQ(w.main_camera(), &hud);
}

TEST(ShadowMatrix, CoversTheGroundAheadOfTheViewerOnly) {
    const Vec3 eye(10, 20, 5), forward = math::euler(30, 60, 0) * math::k_forward;
    const Vec3 light = math::euler(50, -40, 0) * math::k_forward;
    const Mat4 m = SceneDrawer::shadow_matrix(eye, forward, light, 40.0f, 2048);
    // A point is covered when its clip coordinates, divided by w, lie within -1 to 1 on all three
    // axes.
    auto inside = [&](Vec3 p) {
        const Vec4 c = m * Vec4(p, 1.0f);
        return std::abs(c.x / c.w) <= 1.0f && std::abs(c.y / c.w) <= 1.0f && std::abs(c.z / c.w) <= 1.0f;
    };
    // The view is pitched downwards, so its direction is flattened and made unit length again; the
    // multiples below are then true distances along the ground.
    const Vec3 flat = math::safe_normalize(Vec3(forward.x, 0, forward.z));
    EXPECT_TRUE(inside(Vec3(eye.x, 0, eye.z)));                  // under the viewer
    EXPECT_TRUE(inside(Vec3(eye.x, 0, eye.z) + flat * 30.0f));   // ahead on the ground
    // This point is 40 above the eye: casters higher than the viewer must still fall inside the
    // volume.
    EXPECT_TRUE(inside(Vec3(eye.x, 60, eye.z) + flat * 20.0f));  // a tall roof ahead
    EXPECT_FALSE(inside(Vec3(eye.x, 0, eye.z) + flat * 200.0f)); // far beyond the square
    EXPECT_FALSE(inside(Vec3(eye.x, 0, eye.z) - flat * 150.0f)); // far behind
}
} // namespace
