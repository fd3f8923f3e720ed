// Draws tiny scenes into a hidden window and checks the pixels a player would see; skipped when
// no display (or no GL driver) is available.
#include "platform/app/App.h"
#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "platform/render/Text3D.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <stb_image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {
// Each test fills a Scene, draws it through a real Renderer and reads the finished frame back as
// four bytes per pixel, then compares single pixels or counts them. The fixture opens a new
// renderer for each test and runs every case on desktop GL and on GLES, chosen by its bool
// parameter. A last test outside the fixture draws one scene on both and compares the pictures
// byte by byte. Colour limits are loose where lighting plays a part and tight where the clear
// colour shows.
struct Pixel {
    int r, g, b;
};

// Returns null and fills the error when no window or context can be had, which callers turn into a
// skip. Vsync is off so that frames do not wait for a display.
std::unique_ptr<Renderer> open_renderer(bool gles, std::string& error) {
    Renderer::Options o;
    o.window.width = 160;
    o.window.height = 120;
    o.window.hidden = true;
    o.window.vsync = false;
    o.window.gles = gles;
    o.drain_events = true;
    return Renderer::create(o, error);
}

// Pixels are read only after end_frame, when the picture is complete. The fixed time step keeps
// runs alike.
void draw_frame(Renderer& r, Scene& scene) {
    r.begin_frame(1.0f / 60.0f);
    r.render(scene);
    r.end_frame();
}

// Rows count from the top and the fourth byte, alpha, is left out. In a picture 160 wide, x = 80
// and y = 60 start at byte (60 * 160 + 80) * 4 = 38720. Nothing is range-checked, so x and y must
// lie inside the picture.
Pixel pixel_at(const std::vector<unsigned char>& px, int w, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
    return Pixel{px[i], px[i + 1], px[i + 2]};
}

int brightness(Pixel p) {
    return p.r + p.g + p.b;
}

/// A red box in front of a camera over a flat blue background.
void build_box_scene(Scene& scene) {
    auto& cam_obj = scene.create_object("cam");
    // The box stays at the origin, 5 m ahead of this camera, which looks along +z when unrotated.
    cam_obj.transform().set_position(Vec3(0, 0, -5));
    auto& cam = cam_obj.add_component<Camera>();
    cam.clear = CameraClear::Color;
    cam.background = Color(0, 0, 1, 1);
    cam.fog_end = 0.0f;
    auto& box = scene.create_object("box");
    box.transform().set_rotation(math::euler(0, 30, 0));
    box.add_component<MeshRenderer>().color = Color(1, 0, 0, 1);
}

/// Ground under a sun 60 degrees high towards +z, a ball 6 m up over the middle, and a camera
/// looking straight down (screen up = +z). The ball's shadow falls about 3.5 m towards +z.
void build_shadow_scene(Scene& scene) {
    auto& cam_obj = scene.create_object("cam");
    cam_obj.transform().set_position(Vec3(0, 20, 0));
    cam_obj.transform().set_rotation(math::euler(90, 0, 0));
    cam_obj.set_tag("MainCamera");
    auto& cam = cam_obj.add_component<Camera>();
    cam.fog_end = 0.0f;
    auto& sun = scene.create_object("sun");
    sun.transform().set_rotation(math::euler(60, 0, 0));
    sun.add_component<DirectionalLight>().shadow_strength = 1.0f;
    auto& ground = scene.create_object("ground");
    auto& g = ground.add_component<MeshRenderer>();
    g.size = Vec3(60, 0.2f, 60);
    g.color = Color(0.4f, 0.4f, 0.4f, 1); // dark enough that lit ground does not saturate
    auto& ball = scene.create_object("ball");
    // At 60 degrees the shadow's middle lands 6 / tan 60, about 3.5 m, away. The ball's radius of
    // 2 m stretches to about 2.3 m along the slanted light, so the shadow covers roughly 1.1 to
    // 5.8 m. Moving the ball or the sun means choosing new sample points in the shadow test.
    ball.transform().set_position(Vec3(0, 6, 0));
    auto& s = ball.add_component<MeshRenderer>();
    s.shape = PrimitiveShape::Sphere;
    s.size = Vec3(4.0f);
    s.color = Color(0.4f, 0.4f, 0.4f, 1);
}

class ScreenshotTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        register_render_statics();
        StaticRegistry::reset_all();
        Log::set_echo(false);
        std::string error;
        renderer_ = open_renderer(GetParam(), error);
        // A skip in SetUp keeps the test body from running, so the tests use renderer_ without
        // checking it for null.
        if (!renderer_) GTEST_SKIP() << "no window or GL context here: " << error;
    }
    // Frees the window and context before the next test opens its own.
    void TearDown() override { renderer_.reset(); }

    // Draws a new frame on each call and reads one pixel of the middle row, with x given as a
    // fraction of the real picture width. Multiplying before dividing matters in whole numbers:
    // 160 * 1 / 20 is 8, while 1 / 20 first would give 0.
    Pixel frame_and_read(Scene& scene, int x_frac_num, int x_frac_den) {
        draw_frame(*renderer_, scene);
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer_->read_pixels(px, w, h));
        return pixel_at(px, w, w * x_frac_num / x_frac_den, h / 2);
    }

    std::unique_ptr<Renderer> renderer_;
};

// A red box fills the middle of a camera looking at it over a flat blue background.
TEST_P(ScreenshotTest, CentreShowsTheBoxColourAndTheEdgeTheClearColour) {
    Scene scene;
    scene.begin();
    build_box_scene(scene);

    const Pixel centre = frame_and_read(scene, 1, 2);
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);
    const Pixel edge = frame_and_read(scene, 1, 20);
    EXPECT_LT(edge.r, 10);
    EXPECT_GT(edge.b, 245);
}

TEST_P(ScreenshotTest, RequestedScreenshotIsAPngOfTheFinishedFrame) {
    Scene scene;
    scene.begin();
    build_box_scene(scene);
    // The process id keeps test runs going on at the same time out of each other's folder. Neither
    // this folder nor "sub" is created here, so the renderer has to make both.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mh_shot_" + std::to_string(::getpid()));
    const std::string path = (dir / "sub" / "shot.png").string();
    // The request only takes effect in the next drawn frame, so it must come before draw_frame.
    renderer_->request_screenshot(path);
    draw_frame(*renderer_, scene);
    ASSERT_EQ(renderer_->last_screenshot(), path);
    int w = 0, h = 0, n = 0;
    // The last argument forces four channels, whatever the file holds, to fit the stride in
    // pixel_at.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, renderer_->window().drawable_width());
    std::vector<unsigned char> px(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    const Pixel centre = pixel_at(px, w, w / 2, h / 2);
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(centre.b, 40);
    // The next frame writes nothing more.
    std::filesystem::remove(path);
    // With the file deleted first, a request that outlived its frame would show by creating it
    // again.
    draw_frame(*renderer_, scene);
    EXPECT_FALSE(std::filesystem::exists(path));
    std::filesystem::remove_all(dir);
}

TEST_P(ScreenshotTest, ABallShadowsTheGroundAwayFromTheSun) {
    Scene scene;
    scene.begin();
    build_shadow_scene(scene);
    draw_frame(*renderer_, scene);
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer_->read_pixels(px, w, h));
    // 4.5 m from the middle of a view 11.5 m high to each side: inside the shadow towards +z
    // (up on screen), open ground the same distance the other way.
    const int offset = static_cast<int>(static_cast<float>(h) * 0.5f * 4.5f / 11.55f);
    // At a height of 120 the offset is 60 * 4.5 / 11.55, cut to 23, so rows 37 and 83 are read.
    // The upper one is also clear of the ball itself, which from 20 m up hides the ground only to
    // about 2.9 m.
    const int shadow = brightness(pixel_at(px, w, w / 2, h / 2 - offset));
    const int open = brightness(pixel_at(px, w, w / 2, h / 2 + offset));
    EXPECT_LT(shadow + 60, open) << "shadow " << shadow << " open ground " << open;
}

TEST_P(ScreenshotTest, Text3DIsDrawnOverTheSceneOnlyInFrontOfTheCamera) {
    Scene scene;
    scene.begin();
    build_box_scene(scene);
    // Only the camera and its blue background remain, so any green comes from the label.
    scene.find("box")->set_active(false);
    auto& label = scene.create_object("label");
    auto& text = label.add_component<Text3D>();
    text.text = "WWW";
    text.size = 1.5f;
    text.outline = false;
    text.color = Color(0, 1, 0, 1);
    // Draws a frame and counts clearly green pixels in the middle third each way. The blue limit
    // leaves out the background and glyph edges: an even blend of the two has about 127 of each
    // and is not counted.
    auto green_pixels = [&] {
        draw_frame(*renderer_, scene);
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer_->read_pixels(px, w, h));
        int n = 0;
        for (int y = h / 3; y < h * 2 / 3; ++y) {
            for (int x = w / 3; x < w * 2 / 3; ++x) {
                const Pixel p = pixel_at(px, w, x, y);
                if (p.g > 200 && p.b < 80) ++n;
            }
        }
        return n;
    };
    EXPECT_GT(green_pixels(), 20);
    // The label is again 5 m from the camera, so only the side it is on can make it vanish. A
    // point behind the camera can still project onto the screen if its depth sign is ignored.
    label.transform().set_position(Vec3(0, 0, -10)); // behind the camera
    EXPECT_EQ(green_pixels(), 0);
}

TEST_P(ScreenshotTest, FocusEdgesLastOneFrameAndClosingAsksToQuit) {
    // The quit request is shared by the whole process, so it is cleared here and again at the end
    // to keep tests apart.
    App::reset();
    Window& win = renderer_->window();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    win.handle_event(e);
    win.handle_event(e); // a repeated loss is one loss
    // Events only collect until begin_frame turns them into this frame's edges. The next call
    // without a new event drops the edge, while has_focus keeps the lasting state.
    win.begin_frame(false);
    EXPECT_TRUE(win.focus_lost_this_frame());
    EXPECT_FALSE(win.has_focus());
    win.begin_frame(false);
    EXPECT_FALSE(win.focus_lost_this_frame());
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    win.handle_event(e);
    win.begin_frame(false);
    EXPECT_TRUE(win.focus_gained_this_frame());

    // Checked before the close event, to show that the focus events did not ask to quit.
    EXPECT_FALSE(App::quit_requested());
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    win.handle_event(e);
    EXPECT_TRUE(App::quit_requested());
    App::reset();
}

// False runs first as GL33 and true as GLES3, and these words end the test names.
INSTANTIATE_TEST_SUITE_P(Contexts, ScreenshotTest, ::testing::Values(false, true),
                         [](const auto& param_info) { return param_info.param ? "GLES3" : "GL33"; });
} // namespace

namespace {
// The phone's API (GLES 3) and the desktop's (GL 3.3) draw the same picture from the same shaders.
TEST(ScreenshotContexts, GlesDrawsTheSamePictureAsDesktopGl) {
    Log::set_echo(false);
    std::vector<unsigned char> pictures[2];
    for (int mode = 0; mode < 2; ++mode) {
        std::string error;
        // The renderer lives for one round of the loop, so the first context is gone before the
        // second opens. The scene, declared later, is destroyed before it, and only the copied
        // pixels outlast both.
        auto r = open_renderer(mode == 1, error);
        if (!r) GTEST_SKIP() << "no window or GL context here: " << error;
        Scene scene;
        scene.begin();
        build_shadow_scene(scene);
        // Both builders fill one scene, which then holds two cameras, and only the overhead one is
        // tagged MainCamera.
        build_box_scene(scene);
        draw_frame(*r, scene);
        int w = 0, h = 0;
        ASSERT_TRUE(r->read_pixels(pictures[mode], w, h));
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    int worst = 0;
    for (std::size_t i = 0; i < pictures[0].size(); ++i)
        worst = std::max(worst, std::abs(pictures[0][i] - pictures[1][i]));
    // Bytes are widened to int before subtracting, so the difference may be negative until abs. Up
    // to 8 steps of 255 are allowed in any channel, alpha included, as the two contexts may round
    // differently.
    EXPECT_LE(worst, 8);
}
} // namespace
