// The camera and map kit: the chase camera, the free-look rig, the minimap's mapping, and the
// sandbox scene that shows them all loading.
#include "platform/app/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"
#include "platform/kits/FollowCamera.h"
#include "platform/kits/FreeLookCam.h"
#include "platform/kits/KitsTypes.h"
#include "platform/kits/Minimap.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

#include <gtest/gtest.h>

namespace {
class CameraKit : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        register_ui_statics();
        StaticRegistry::reset_all();
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("kit"));
    }
    void TearDown() override { StaticRegistry::reset_all(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_.frame(1.0f / 60.0f);
    }
    Engine engine_;
    Scene* scene_ = nullptr;
};

TEST_F(CameraKit, FollowCameraSitsBehindAndAboveAndLooksAtItsTarget) {
    auto& wreck = scene_->create_object("wreck");
    wreck.transform().set_position(Vec3(10, 1, 20));
    wreck.transform().set_rotation(math::euler(0, 90, 0)); // facing +x
    auto& cam = scene_->create_object("cam").add_component<FollowCamera>();
    cam.follow(wreck, 10.0f, 5.0f);
    frames(1);
    // Placed at once (no sweep), 10 m behind on the ground plane and 5 m up.
    EXPECT_NEAR(glm::distance(cam.transform().position(), Vec3(0, 6, 20)), 0.0f, 1e-3f);
    const Vec3 to_target = math::safe_normalize(wreck.transform().position() - cam.transform().position());
    EXPECT_NEAR(glm::dot(cam.transform().forward(), to_target), 1.0f, 1e-4f);

    // The target turns round: the camera swings after it with damping, not at once.
    wreck.transform().set_rotation(math::euler(0, 270, 0));
    frames(1);
    const Vec3 after_one = cam.transform().position();
    EXPECT_LT(after_one.x, 10.0f); // still on the old side
    frames(240);
    EXPECT_NEAR(glm::distance(cam.transform().position(), Vec3(20, 6, 20)), 0.0f, 0.05f);
}

TEST_F(CameraKit, AFollowCameraWithAHoldTimeHandsTheViewBackAfterIt) {
    auto& wreck = scene_->create_object("wreck");
    for (const float hold : {0.0f, 2.0f}) {
        auto& rig = scene_->create_object("wreck cam");
        auto& cam = rig.add_component<FollowCamera>();
        cam.hold_time = hold;
        frames(30); // time passes before the wreck comes: the hold counts from the follow
        cam.follow(wreck, 10.0f, 5.0f);
        frames(119); // 1.98 s
        EXPECT_TRUE(rig.active_self()) << "hold " << hold;
        frames(2);
        EXPECT_EQ(rig.active_self(), hold == 0.0f) << "hold " << hold;
        // Shown again for the next wreck: a new hold.
        rig.set_active(true);
        cam.follow(wreck, 10.0f, 5.0f);
        frames(60);
        EXPECT_TRUE(rig.active_self()) << "hold " << hold;
    }
}

TEST_F(CameraKit, FreeLookOrbitsWithTheLookAxesWithinItsTiltLimits) {
    auto& hero = scene_->create_object("hero");
    hero.set_tag("Player");
    auto& rig_obj = scene_->create_object("rig");
    auto& pivot = scene_->create_object("pivot", &rig_obj.transform());
    auto& rig = rig_obj.add_component<FreeLookCam>();
    rig.pivot = Ref<GameObject>(&pivot);
    rig.turn_speed = 90.0f;
    frames(1);
    EXPECT_EQ(rig.target_transform(), &hero.transform()); // found by its tag

    VirtualInput::set_axis("Mouse X", 1.0f);
    frames(60); // one second at full turn rate
    EXPECT_NEAR(rig.heading(), 90.0f, 2.0f);
    EXPECT_NEAR(glm::dot(rig_obj.transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-3f);
    VirtualInput::set_axis("Mouse X", 0.0f);
    VirtualInput::set_axis("Mouse Y", -1.0f); // look down for a long time: held at the limit
    frames(120);
    EXPECT_FLOAT_EQ(rig.tilt(), rig.tilt_max);
    EXPECT_NEAR(pivot.transform().local_euler_angles().x, rig.tilt_max, 0.01f);
    EXPECT_NEAR(rig_obj.transform().euler_angles().x, 0.0f, 0.01f); // the rig itself only turns
}

TEST_F(CameraKit, FreeLookCameraComesInFrontOfAWallAndEasesBackOut) {
    // The hero at the origin on layer 9, with a tail that reaches back under the camera's line.
    auto& hero = scene_->create_object("hero");
    hero.set_layer(9);
    auto& tail = scene_->create_object("tail", &hero.transform());
    tail.set_layer(9);
    tail.transform().set_local_position(Vec3(0, 4, -3));
    tail.add_component<BoxCollider>();
    auto& rig_obj = scene_->create_object("rig");
    auto& pivot = scene_->create_object("pivot", &rig_obj.transform());
    pivot.transform().set_local_position(Vec3(0, 4, 0));
    auto& cam = scene_->create_object("camera", &pivot.transform());
    cam.transform().set_local_position(Vec3(0, 0, -12)); // 12 m behind the pivot
    auto& rig = rig_obj.add_component<FreeLookCam>();
    rig.pivot = Ref<GameObject>(&pivot);
    rig.target = Ref<GameObject>(&hero);
    rig.move_speed = 0.0f;
    rig.set_angles(0.0f, 0.0f);
    frames(2);
    EXPECT_NEAR(rig.camera_distance(), 12.0f, 1e-4f)
        << "nothing in the way; the hero's own tail does not count";

    // A building's wall 6 m behind the hero: the camera's sphere stays on the near side.
    auto& wall = scene_->create_object("wall");
    wall.transform().set_position(Vec3(0, 5, -6.5f));
    wall.add_component<BoxCollider>().set_size(Vec3(20, 20, 1)); // faces at z -6 and -7
    frames(1);
    EXPECT_LT(rig.camera_distance(), 11.0f) << "coming in quickly";
    frames(12);
    EXPECT_NEAR(rig.camera_distance(), 6.0f - rig.collision_radius, 0.05f) << "in front of the wall";
    EXPECT_GT(cam.transform().position().z, -6.0f + rig.collision_radius - 0.05f);

    // Turned to look from the side, the wall is no longer between them: back out, not at once.
    rig.set_angles(90.0f, 0.0f);
    frames(1);
    const float after_one = rig.camera_distance();
    EXPECT_LT(after_one, 11.0f);
    EXPECT_GT(after_one, 6.0f - rig.collision_radius);
    frames(240);
    EXPECT_NEAR(rig.camera_distance(), 12.0f, 0.01f);

    // Pressed against the wall, the camera stays in front of it rather than keep its minimum
    // distance inside the wall; triggers never stop it.
    rig.set_angles(0.0f, 0.0f);
    wall.transform().set_position(Vec3(0, 5, -0.9f));
    frames(1);
    EXPECT_LT(rig.camera_distance(), rig.min_camera_distance);
    EXPECT_GT(cam.transform().position().z, -0.4f);
    wall.get_component<BoxCollider>()->set_is_trigger(true);
    frames(240);
    EXPECT_NEAR(rig.camera_distance(), 12.0f, 0.01f);
}

TEST_F(CameraKit, FreeLookCameraIsNeverPulledInByACarAndNeverSitsInsideOne) {
    auto& hero = scene_->create_object("hero");
    hero.set_layer(9);
    auto& rig_obj = scene_->create_object("rig");
    auto& pivot = scene_->create_object("pivot", &rig_obj.transform());
    pivot.transform().set_local_position(Vec3(0, 4, 0));
    auto& cam = scene_->create_object("camera", &pivot.transform());
    cam.transform().set_local_position(Vec3(0, 0, -12));
    auto& rig = rig_obj.add_component<FreeLookCam>();
    rig.pivot = Ref<GameObject>(&pivot);
    rig.target = Ref<GameObject>(&hero);
    rig.move_speed = 0.0f;
    rig.set_angles(0.0f, 0.0f);
    // A car (a body, held still here) halfway along the camera's line.
    auto& car = scene_->create_object("car");
    car.transform().set_position(Vec3(0, 4, -6));
    car.add_component<BoxCollider>().set_size(Vec3(2, 2, 4));
    car.add_component<Rigidbody>().set_is_kinematic(true);
    frames(5);
    EXPECT_NEAR(rig.camera_distance(), 12.0f, 1e-3f) << "a car between them does not pull the camera in";
    // The car where the camera is: the camera goes in front of it, at once.
    car.transform().set_position(Vec3(0, 4, -12));
    frames(1);
    EXPECT_LT(rig.camera_distance(), 10.0f - rig.collision_radius + 0.05f);
}

TEST_F(CameraKit, FreeLookCameraRisesOverTheHeroAgainstAWallAndFadesItsModel) {
    // A 4.8 m hero (capsule radius 0.8) with a drawn body, its back to a wall 1 m behind it.
    auto& hero = scene_->create_object("hero");
    hero.set_layer(9);
    auto& capsule = hero.add_component<CapsuleCollider>();
    capsule.set_radius(0.8f);
    capsule.set_height(4.8f);
    capsule.set_center(Vec3(0, 2.4f, 0));
    auto& model = scene_->create_object("Model", &hero.transform());
    model.add_component<Model>();
    auto& body = scene_->create_object("Body", &model.transform()).add_component<MeshRenderer>();
    auto& rig_obj = scene_->create_object("rig");
    auto& pivot = scene_->create_object("pivot", &rig_obj.transform());
    pivot.transform().set_local_position(Vec3(0, 4.2f, 0));
    auto& cam = scene_->create_object("camera", &pivot.transform());
    cam.transform().set_local_position(Vec3(0, 0, -12));
    auto& rig = rig_obj.add_component<FreeLookCam>();
    rig.pivot = Ref<GameObject>(&pivot);
    rig.target = Ref<GameObject>(&hero);
    rig.move_speed = 0.0f;
    rig.set_angles(0.0f, 10.0f);
    frames(2);
    EXPECT_FLOAT_EQ(body.color.w, 1.0f) << "far off, the hero shows whole";
    auto& wall = scene_->create_object("wall");
    wall.transform().set_position(Vec3(0, 10, -1.6f));
    wall.add_component<BoxCollider>().set_size(Vec3(30, 20, 0.8f)); // its face 1.2 m behind the hero
    frames(30);
    const Vec3 at = cam.transform().position();
    const float across = glm::length(Vec2(at.x, at.z));
    const bool outside = across >= 0.8f || at.y >= 4.8f;
    EXPECT_TRUE(outside) << "camera at (" << at.x << ", " << at.y << ", " << at.z << ") inside the hero";
    EXPECT_GT(at.z, -1.2f + 0.5f * rig.collision_radius - 0.01f) << "and not in the wall";
    EXPECT_LT(body.color.w, 1.0f) << "so near, the hero's model fades";
    // Turned away from the wall, the camera goes back out and the model shows whole again.
    rig.set_angles(180.0f, 10.0f);
    frames(240);
    EXPECT_FLOAT_EQ(body.color.w, 1.0f);
}

TEST_F(CameraKit, FreeLookFollowsANewTargetSmoothly) {
    auto& robot = scene_->create_object("robot");
    auto& dragon = scene_->create_object("dragon");
    dragon.transform().set_position(Vec3(30, 10, 0));
    auto& rig = scene_->create_object("rig").add_component<FreeLookCam>();
    rig.set_target(robot.transform());
    frames(2);
    EXPECT_NEAR(glm::length(rig.transform().position()), 0.0f, 1e-4f);
    rig.set_target(dragon.transform());
    frames(1);
    const float first = glm::distance(rig.transform().position(), dragon.transform().position());
    EXPECT_GT(first, 20.0f); // moving towards, not jumping
    frames(180);
    EXPECT_NEAR(glm::distance(rig.transform().position(), dragon.transform().position()), 0.0f, 0.01f);
}

TEST_F(CameraKit, MinimapMapsTheGroundAroundTheTargetOntoItsSquare) {
    auto& hero = scene_->create_object("hero");
    hero.transform().set_position(Vec3(100, 0, 50));
    auto& map = scene_->create_object("map").add_component<Minimap>();
    map.target = Ref<GameObject>(&hero);
    map.world_radius = 50.0f;
    frames(1);
    const Vec2 rect(200.0f, 200.0f);
    struct Case {
        Vec3 world;
        Vec2 expected;
        bool inside;
    };
    const Case cases[] = {
        {{100, 0, 50}, {100, 100}, true}, // the target: the middle
        {{100, 0, 75}, {100, 50}, true},  // 25 m north (+z): half way up
        {{125, 0, 50}, {150, 100}, true}, // 25 m east (+x): half way right
        {{100, 0, 250}, {100, 0}, false}, // far north: pinned to the top edge
        {{400, 0, 350}, {200, 0}, false}, // far north-east: the corner, direction kept
    };
    for (const Case& c : cases) {
        bool inside = false;
        const Vec2 p = map.map_point(c.world, rect, inside);
        EXPECT_NEAR(p.x, c.expected.x, 0.5f) << c.world.x << "," << c.world.z;
        EXPECT_NEAR(p.y, c.expected.y, 0.5f) << c.world.x << "," << c.world.z;
        EXPECT_EQ(inside, c.inside) << c.world.x << "," << c.world.z;
    }
    // The map's corner rectangle scales with the screen and sits at its anchor.
    const Vec4 r720 = map.screen_rect(Vec2(1280, 720));
    const Vec4 r1440 = map.screen_rect(Vec2(2560, 1440));
    EXPECT_NEAR(r1440.z, r720.z * 2.0f, 1e-3f);
    EXPECT_NEAR(r720.x + r720.z + map.margin, 1280.0f, 1e-3f); // top-right
    EXPECT_NEAR(r720.y, map.margin, 1e-3f);

    // Hiding the minimap object stops its camera too.
    ASSERT_NE(map.map_camera(), nullptr);
    map.game_object().set_active(false);
    EXPECT_FALSE(map.map_camera()->is_active_and_enabled());
}

TEST_F(CameraKit, MarkersShowAndHideAndLeaveWithTheirObject) {
    auto& tank = scene_->create_object("tank");
    auto& marker = tank.add_component<MinimapMarker>();
    EXPECT_TRUE(marker.shown());
    marker.call("Hide");
    EXPECT_FALSE(marker.shown());
    marker.call("Show");
    EXPECT_TRUE(marker.shown());
    ASSERT_EQ(MinimapMarker::markers_in(*scene_).size(), 1u);
    tank.set_active(false);
    EXPECT_FALSE(marker.shown());
    EXPECT_TRUE(MinimapMarker::markers_in(*scene_).empty());
}

TEST(SandboxScene, LoadsWithEveryPartRegistered) {
    Log::set_echo(false);
    register_ui_statics();
    StaticRegistry::reset_all();
    register_render_types();
    register_kits_camera_types();
    register_ui_types();
    LoadReport report;
    ASSERT_TRUE(SceneManager::set_content_root(std::string(MH_SOURCE_DIR) + "/assets", report));
    LoadReport load;
    ASSERT_TRUE(SceneManager::load_now("sandbox", load)) << load.text();
    Scene* s = SceneManager::active_scene();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(Camera::main(), nullptr);
    EXPECT_NE(s->find_with_tag("Player"), nullptr);
    SceneManager::reset();
}
} // namespace
