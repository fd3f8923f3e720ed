// Static batches draw the same picture as parts drawn one by one, follow changes below their
// root, and the pass limits (distance, on-screen size) drop what cannot be seen.
#include "platform/render/StaticBatch.h"
#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
// [SECTION] Pass limits

Camera& add_camera(Scene& scene, Vec3 at) {
    auto& obj = scene.create_object("cam");
    obj.transform().set_position(at);
    return obj.add_component<Camera>();
}

TEST(CullView, DropsWhatIsTooFarOrTooSmallAndSimplifiesWhatIsSmall) {
    Scene scene;
    scene.begin();
    Camera& cam = add_camera(scene, Vec3(0.0f));
    cam.field_of_view = 60.0f;
    const Mat4 vp = cam.view_projection(1.0f);
    constexpr int k_dropped = -1, k_full = 0, k_coarse = 1;
    struct Case {
        const char* what;
        float min_pixels, coarse_pixels, draw_distance;
        bool orthographic;
        Vec3 centre;
        float radius;
        int detail;
    };
    // 720 px high at 60 degrees: a part of radius r at d metres spans r * 1247 / d pixels.
    const Case cases[] = {
        {"1 m part 10 m away: 125 px", 1, 24, 0, false, {0, 0, 10}, 1.0f, k_full},
        {"10 cm part 10 m away: 12 px", 1, 24, 0, false, {0, 0, 10}, 0.1f, k_coarse},
        {"the same with no coarse meshes", 1, 0, 0, false, {0, 0, 10}, 0.1f, k_full},
        {"10 cm part 2 km away: under a pixel", 1, 24, 0, false, {0, 0, 2000}, 0.1f, k_dropped},
        {"a building 2 km away: 12 px", 1, 24, 0, false, {0, 0, 2000}, 20.0f, k_coarse},
        {"no size limit keeps the tiny far part", 0, 24, 0, false, {0, 0, 2000}, 0.1f, k_coarse},
        {"a camera inside a big part", 1, 24, 0, false, {0, 0, 1}, 50.0f, k_full},
        {"past the draw distance", 0, 0, 100, false, {0, 0, 150}, 5.0f, k_dropped},
        {"reaching into the draw distance", 0, 0, 100, false, {0, 0, 104}, 5.0f, k_full},
        {"orthographic: the size does not shrink with distance", 1, 24, 0, true, {0, 0, 900}, 0.1f, k_coarse},
        {"orthographic: under a pixel of a 10 m view", 1, 24, 0, true, {0, 0, 9}, 0.001f, k_dropped},
    };
    for (const Case& c : cases) {
        cam.min_part_pixels = c.min_pixels;
        cam.coarse_part_pixels = c.coarse_pixels;
        cam.draw_distance = c.draw_distance;
        cam.orthographic = c.orthographic;
        const SceneDrawer::CullView view = SceneDrawer::cull_view(cam, vp, 720);
        EXPECT_EQ(view.detail(c.centre, c.radius), c.detail) << c.what;
    }
}

TEST(CullView, FrustumTellsOutsideAcrossAndInside) {
    Scene scene;
    scene.begin();
    Camera& cam = add_camera(scene, Vec3(0.0f));
    cam.far_clip = 100.0f;
    const SceneDrawer::CullView view = SceneDrawer::cull_view(cam, cam.view_projection(1.0f), 100);
    struct Case {
        Vec3 centre;
        float radius;
        int side;
    };
    const Case cases[] = {
        {{0, 0, 50}, 1.0f, 1},    // straight ahead
        {{0, 0, -5}, 1.0f, -1},   // behind
        {{0, 0, 150}, 10.0f, -1}, // past the far plane
        {{0, 0, 100}, 5.0f, 0},   // across the far plane
        {{60, 0, 50}, 2.0f, -1},  // off to the side of a 60 degree view
        {{29, 0, 50}, 2.0f, 0},   // on its edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SceneDrawer::in_frustum(view, c.centre, c.radius), c.side)
            << c.centre.x << " " << c.centre.z << " r " << c.radius;
    }
}

// [SECTION] Pictures

std::unique_ptr<Renderer> open_renderer(bool gles, std::string& error) {
    Renderer::Options o;
    o.window.width = 200;
    o.window.height = 150;
    o.window.hidden = true;
    o.window.vsync = false;
    o.window.gles = gles;
    o.drain_events = true;
    return Renderer::create(o, error);
}

/// A block of parts under one root, under a sun with shadows: walls with windows, a roof, a
/// road, a ball, a two-sided sign, a part that casts no shadow, an invisible part and a part on
/// a layer the camera does not draw. A loose part outside the root stands in for traffic.
GameObject& build_block(Scene& scene) {
    auto& cam_obj = scene.create_object("cam");
    cam_obj.set_tag("MainCamera");
    cam_obj.transform().set_position(Vec3(-14, 12, -22));
    cam_obj.transform().set_rotation(math::euler(22, 30, 0));
    auto& cam = cam_obj.add_component<Camera>();
    cam.culling_mask = ~(1 << 5);
    auto& sun = scene.create_object("sun");
    sun.transform().set_rotation(math::euler(50, -35, 0));
    sun.add_component<DirectionalLight>().shadow_distance = 40.0f;

    auto& root = scene.create_object("block");
    auto part = [&](const char* name, Vec3 at, Vec3 size, PrimitiveShape shape,
                    Color color) -> MeshRenderer& {
        auto& g = scene.create_object(name, &root.transform());
        g.transform().set_position(at);
        auto& m = g.add_component<MeshRenderer>();
        m.shape = shape;
        m.size = size;
        m.color = color;
        return m;
    };
    part("ground", Vec3(0, -0.05f, 0), Vec3(60, 0.1f, 60), PrimitiveShape::Box, Color(0.45f, 0.55f, 0.4f, 1));
    auto& road = part("road", Vec3(-8, 0.02f, 0), Vec3(8, 0.04f, 60), PrimitiveShape::Box,
                      Color(0.27f, 0.28f, 0.3f, 1));
    road.pattern = SurfacePattern::Road;
    road.pattern_scale = Vec2(4.0f, 0.2f);
    for (int i = 0; i < 3; ++i) {
        const float h = 8.0f + 5.0f * static_cast<float>(i);
        auto& wall =
            part("building", Vec3(4, h * 0.5f, -10.0f + 11.0f * static_cast<float>(i)), Vec3(9, h, 9),
                 PrimitiveShape::Box, Color(0.8f - 0.1f * static_cast<float>(i), 0.6f, 0.5f, 1));
        wall.pattern = SurfacePattern::Windows;
        part("roof", Vec3(4, h + 0.3f, -10.0f + 11.0f * static_cast<float>(i)), Vec3(8, 0.6f, 8),
             PrimitiveShape::Box, Color(0.4f, 0.4f, 0.42f, 1));
    }
    part("ball", Vec3(-2, 3, -4), Vec3(3), PrimitiveShape::Sphere, Color(0.3f, 0.55f, 0.3f, 1));
    part("post", Vec3(-2, 1, 4), Vec3(0.4f, 2, 0.4f), PrimitiveShape::Cylinder, Color(0.2f, 0.2f, 0.25f, 1));
    part("sign", Vec3(-3, 4, 6), Vec3(3, 1, 2), PrimitiveShape::Plane, Color(0.9f, 0.2f, 0.2f, 1))
        .game_object()
        .transform()
        .set_rotation(math::euler(-90, 0, 0));
    part("ramp", Vec3(-6, 0.5f, -12), Vec3(2, 1, 3), PrimitiveShape::Wedge, Color(0.7f, 0.7f, 0.2f, 1))
        .cast_shadows = false;
    part("ghost", Vec3(-4, 2, -8), Vec3(4), PrimitiveShape::Box, Color(1, 0, 1, 0));
    part("hidden", Vec3(-9, 2, -6), Vec3(3), PrimitiveShape::Capsule, Color(1, 0, 1, 1))
        .game_object()
        .set_layer(5);

    auto& car = scene.create_object("car");
    car.transform().set_position(Vec3(-8, 0.8f, -6));
    auto& body = car.add_component<MeshRenderer>();
    body.size = Vec3(1.8f, 1.0f, 4.0f);
    body.color = Color(0.2f, 0.3f, 0.9f, 1);
    return root;
}

class StaticBatchPicture : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        Time::reset();
        std::string error;
        renderer_ = open_renderer(GetParam(), error);
        if (!renderer_) GTEST_SKIP() << "no window or GL context here: " << error;
    }
    void TearDown() override { renderer_.reset(); }

    std::vector<unsigned char> picture(Scene& scene) {
        renderer_->begin_frame(1.0f / 60.0f);
        renderer_->render(scene);
        renderer_->end_frame();
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer_->read_pixels(px, w, h));
        return px;
    }

    /// The largest difference of one colour channel between the pictures of `a`, then `b` (the
    /// renderer's counters are `b`'s).
    int difference(Scene& a, Scene& b) {
        const std::vector<unsigned char> first = picture(a);
        return worst_difference(first, picture(b));
    }

    /// The largest difference of one colour channel between the two pictures.
    static int worst_difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        if (a.size() != b.size() || a.empty()) return 256;
        int worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
        return worst;
    }

    std::unique_ptr<Renderer> renderer_;
};

// The same scene drawn part by part and from a static batch, then again after parts below the
// batch moved, were switched off and (told by mark_changed) recoloured.
TEST_P(StaticBatchPicture, BatchedBlockLooksTheSameAsPartsDrawnOneByOne) {
    Scene loose, batched;
    loose.begin();
    batched.begin();
    build_block(loose);
    GameObject& root = build_block(batched);
    auto& batch = root.add_component<StaticBatch>();
    batch.cell_size = 8.0f; // several cells, some across the edge of the view

    EXPECT_LE(difference(loose, batched), 1);
    EXPECT_EQ(renderer_->stats().static_parts, 13); // every visible part below the root but the ghost

    auto change = [](Scene& s) {
        s.find("ball")->transform().set_position(Vec3(-1, 5, -2));
        s.find("roof")->set_active(false);
    };
    change(loose);
    change(batched);
    EXPECT_LE(difference(loose, batched), 1);
    EXPECT_EQ(renderer_->stats().static_parts, 12); // the moved ball stays batched

    // A new colour is not noticed by itself; mark_changed() gathers the parts again.
    for (Scene* s : {&loose, &batched})
        s->find("ramp")->get_component<MeshRenderer>()->color = Color(0.1f, 0.2f, 1, 1);
    batch.mark_changed();
    const std::vector<unsigned char> recoloured = picture(batched); // drawn right after the last
    const std::vector<unsigned char> after = picture(loose);
    EXPECT_LE(worst_difference(after, recoloured), 1);

    // Moving the whole root moves its parts too.
    loose.find("block")->transform().set_position(Vec3(0, 0, 3));
    root.transform().set_position(Vec3(0, 0, 3));
    const std::vector<unsigned char> moved = picture(loose);
    EXPECT_GT(worst_difference(after, moved), 40); // the move shows
    EXPECT_LE(worst_difference(moved, picture(batched)), 1);
}

// The batch is gathered only for changes below it: not for loose parts coming and going, and
// not again and again for a part below it that keeps moving (it goes loose).
TEST_P(StaticBatchPicture, OnlyChangesBelowTheBatchGatherItAgain) {
    Scene loose, batched;
    loose.begin();
    batched.begin();
    build_block(loose);
    build_block(batched).add_component<StaticBatch>();
    picture(batched);
    EXPECT_TRUE(renderer_->stats().static_gathered);
    picture(batched);
    EXPECT_FALSE(renderer_->stats().static_gathered);

    struct Step {
        const char* what;
        void (*change)(Scene&, int frame);
        bool gathered;
        int static_parts;
    };
    const Step steps[] = {
        {"a shot spawned outside the batch",
         [](Scene& s, int) {
             auto& m = s.create_object("shot").add_component<MeshRenderer>();
             m.shape = PrimitiveShape::Sphere;
             m.game_object().transform().set_position(Vec3(-6, 2, -14));
         },
         false, 13},
        {"the shot gone", [](Scene& s, int) { s.find("shot")->set_active(false); }, false, 13},
        {"the ball moves once",
         [](Scene& s, int f) {
             s.find("ball")->transform().set_position(Vec3(-2, 3.0f + 0.5f * static_cast<float>(f), -4));
         },
         true, 13},
        {"the ball moves again: it goes loose",
         [](Scene& s, int f) {
             s.find("ball")->transform().set_position(Vec3(-2, 3.0f + 0.5f * static_cast<float>(f), -4));
         },
         true, 12},
        {"the loose ball keeps moving",
         [](Scene& s, int f) {
             s.find("ball")->transform().set_position(Vec3(-2, 3.0f + 0.5f * static_cast<float>(f), -4));
         },
         false, 12},
        {"a part added below the batch",
         [](Scene& s, int) {
             auto& g = s.create_object("crate", &s.find("block")->transform());
             g.transform().set_position(Vec3(-5, 0.5f, -16));
             g.add_component<MeshRenderer>().color = Color(0.6f, 0.4f, 0.2f, 1);
         },
         true, 13},
    };
    // Only the batched scene is drawn during the steps: drawing another scene in between makes
    // the drawer gather each one anew.
    int frame = 0;
    for (const Step& step : steps) {
        ++frame;
        step.change(loose, frame);
        step.change(batched, frame);
        picture(batched);
        EXPECT_EQ(renderer_->stats().static_gathered, step.gathered) << step.what;
        EXPECT_EQ(renderer_->stats().static_parts, step.static_parts) << step.what;
    }
    EXPECT_LE(difference(loose, batched), 1);
}

// Switching the batch off hands its parts back to the per-part path; the picture stays.
TEST_P(StaticBatchPicture, DisabledBatchDrawsItsPartsOneByOne) {
    Scene scene;
    scene.begin();
    GameObject& root = build_block(scene);
    auto& batch = root.add_component<StaticBatch>();
    const std::vector<unsigned char> on = picture(scene);
    batch.set_enabled(false);
    const std::vector<unsigned char> off = picture(scene);
    EXPECT_EQ(renderer_->stats().static_parts, 0);
    EXPECT_LE(worst_difference(on, off), 1);
}

// Two scenes built alike (so with the same count of part changes) drawn in turn, as while a level
// loads behind a menu: each shows its own parts, never the other's gathered ones.
TEST_P(StaticBatchPicture, ScenesDrawnInTurnKeepTheirOwnBatches) {
    Scene first, second, second_loose;
    for (Scene* s : {&first, &second, &second_loose}) {
        s->begin();
        GameObject& root = build_block(*s);
        if (s != &second_loose) root.add_component<StaticBatch>();
        root.transform().set_position(s == &first ? Vec3(0.0f) : Vec3(5, 0, 0));
    }
    picture(first);
    const std::vector<unsigned char> expected = picture(second_loose);
    picture(first);
    EXPECT_LE(worst_difference(expected, picture(second)), 1);
}

INSTANTIATE_TEST_SUITE_P(Contexts, StaticBatchPicture, ::testing::Values(false, true),
                         [](const auto& param_info) { return param_info.param ? "GLES3" : "GL33"; });
} // namespace
