// Health bars over objects in the world: the shipped bar follows its object on screen, shrinks
// with distance, and hides behind the camera or far away.
#include "platform/ui/WorldAnchor.h"
#include "platform/app/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScene.h"
#include "platform/ui/UiTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const UiNode* node_of(const std::vector<UiNode>& nodes, const GameObject& g) {
    for (const UiNode& n : nodes)
        if (n.object == &g) return &n;
    return nullptr;
}

TEST(WorldAnchor, TheShippedHealthBarFloatsAboveItsObjectSmallerWithDistanceAndHidesBehindOrFar) {
    Log::set_echo(false);
    Time::reset();
    SceneManager::reset();
    TemplateLibrary::clear();
    register_render_types();
    register_ui_types();
    LoadReport report;
    ASSERT_TRUE(SceneManager::set_content_root(std::string(MH_SOURCE_DIR) + "/assets", report))
        << report.text();
    Screen::set_size(Vec2(1280, 720));
    Engine engine;
    Scene& scene = SceneManager::start_scene(std::make_unique<Scene>("bars"));
    GameObject& cam = scene.create_object("Camera");
    cam.set_tag("MainCamera");
    cam.transform().set_position(Vec3(0, 2, -10)); // looking along +z
    Camera& camera = cam.add_component<Camera>();

    LoadReport load;
    GameObject* proto = TemplateLibrary::get("KitHealthBar", load);
    ASSERT_NE(proto, nullptr) << load.text();
    GameObject& tank = scene.create_object("Tank");
    scene.instantiate(*proto, &tank.transform());
    GameObject& bar = *scene.find("Tank/KitHealthBar(Clone)/Bar");
    GameObject& fill = *scene.find("Tank/KitHealthBar(Clone)/Bar/Fill");
    ASSERT_NE(fill.get_component<Image>(), nullptr) << "the fill the damage model sets";
    const float full_width = bar.get_component<UiRect>()->size.x;

    struct Case {
        Vec3 tank;
        bool shown;
        float width_factor; // of the bar's full width
    };
    const Case cases[] = {
        {{0, 0, 0}, true, 1.0f},    // 10 m ahead
        {{6, 0, 4}, true, 1.0f},    // ahead and to the right, within the full-size range
        {{0, 0, 18}, true, 0.5f},   // 28 m: half of the 14 m full-size range
        {{0, 0, 100}, false, 0.0f}, // beyond 70 m
        {{0, 0, -20}, false, 0.0f}, // behind the camera
        {{0, 0, 400}, false, 0.0f},
    };
    for (const Case& c : cases) {
        tank.transform().set_position(c.tank);
        engine.frame(1.0f / 60.0f);
        const auto& nodes = scene.extension<UiScene>().layout(Screen::size());
        const UiNode* n = node_of(nodes, bar);
        EXPECT_EQ(n != nullptr, c.shown) << "tank at z " << c.tank.z;
        EXPECT_EQ(bar.get_component<WorldAnchor>()->visible(), c.shown);
        if (!n) continue;
        // Its bottom centre sits on the point 3.2 m above the tank.
        const Vec3 p = camera.world_to_screen(c.tank + Vec3(0, 3.2f, 0), Screen::size());
        EXPECT_NEAR(n->rect.center().x, p.x, 1.0f) << "tank at x " << c.tank.x;
        EXPECT_NEAR(n->rect.max.y, p.y, 1.0f) << "tank at z " << c.tank.z;
        EXPECT_NEAR(n->rect.size().x / n->scale, full_width * c.width_factor, 0.5f)
            << "tank at z " << c.tank.z;
        const UiNode* f = node_of(nodes, fill);
        ASSERT_NE(f, nullptr);
        EXPECT_LT(f->rect.size().x, n->rect.size().x) << "the fill sits inside the frame";
    }
    SceneManager::reset();
    TemplateLibrary::clear();
}

} // namespace
