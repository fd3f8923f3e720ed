// A headless world for hero tests: the shipped Hero template on a flat ground, a camera tagged
// "MainCamera", the input system, and frames of chosen length.
#pragma once

#include "flow/GameManager.h"
#include "game/GameTypes.h"
#include "game/HeroTypes.h"
#include "hero/MyThirdPersonCharacter.h"
#include "hero/MyThirdPersonUserControl.h"
#include "platform/anim/AnimTypes.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/kits/KitsTypes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline constexpr float k_frame = TestWorld::k_frame;
inline constexpr int k_ground_layer = 8;
inline constexpr int k_head_layer = 10;

inline void reset_hero_statics() {
    reset_test_statics();
}

class HeroWorld {
  public:
    /// `with_camera`: a camera object tagged "MainCamera" looking along `camera_heading`.
    explicit HeroWorld(bool with_camera = true, float camera_heading = 0.0f) {
        world_.add_system<InputSystem>(false);
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("hero test"));
        scene_->begin();
        GameObject& ground = scene_->create_object("Ground");
        ground.set_layer(k_ground_layer);
        ground.transform().set_position(Vec3(0.0f, -0.5f, 0.0f));
        ground.add_component<BoxCollider>().set_size(Vec3(120.0f, 1.0f, 120.0f));
        if (with_camera) {
            camera_ = &scene_->create_object("Main Camera");
            camera_->set_tag("MainCamera");
            camera_->transform().set_position(Vec3(0.0f, 6.0f, -12.0f));
            camera_->transform().set_euler_angles(Vec3(15.0f, camera_heading, 0.0f));
        }
        LoadReport report;
        GameObject* proto = TemplateLibrary::get("Hero", report);
        EXPECT_NE(proto, nullptr) << report.text();
        hero_ = &scene_->instantiate(*proto, Vec3(0.0f), math::identity());
        character_ = hero_->get_component<MyThirdPersonCharacter>();
        input_ = hero_->get_component<MyThirdPersonUserControl>();
    }
    /// One frame of `dt` seconds (0.01 runs no physics step from a fresh accumulator, 0.02 one).
    void frame(float dt = k_frame) { world_.frame(dt); }
    void frames(int n, float dt = k_frame) { world_.frames(n, dt); }
    void seconds(float s) { world_.run_for_seconds(s); }
    /// Frames until the hero stands on the ground in its idle state (it is placed on the ground).
    void settle() { seconds(0.5f); }

    Scene& scene() { return *scene_; }
    GameObject& hero() { return *hero_; }
    GameObject* camera() { return camera_; }
    MyThirdPersonCharacter& character() { return *character_; }
    MyThirdPersonUserControl& input() { return *input_; }
    Animator& animator() { return *hero_->get_component<Animator>(); }
    Rigidbody& body() { return *hero_->get_component<Rigidbody>(); }
    CapsuleCollider& capsule() { return *hero_->get_component<CapsuleCollider>(); }
    Engine& engine() { return world_.engine(); }

  private:
    TestWorld world_;
    Scene* scene_ = nullptr;
    GameObject* camera_ = nullptr;
    GameObject* hero_ = nullptr;
    MyThirdPersonCharacter* character_ = nullptr;
    MyThirdPersonUserControl* input_ = nullptr;
};

/// A press held for one frame of the input system: down now, up after the next frame.
inline void tap_button(const char* name) {
    VirtualInput::set_button(name, true);
    VirtualInput::set_button(name, false);
}
