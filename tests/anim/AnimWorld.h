// A small animated world for the animation tests: a begun scene, controllers built from inline
// JSON or fixture files, and a probe component that records events and hooks.
#pragma once

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/CoreStatics.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneDriver.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

/// Records the animation events and hooks its object receives.
class AnimProbe : public Behaviour<AnimProbe> {
  public:
    std::vector<std::string> calls;
    std::vector<float> args;
    bool take_move = false;
    int moves = 0;
    Vec3 moved{0.0f}; // sum of delta_position seen in on_animator_move
    std::vector<int> ik_layers;
    bool set_left_hand = false;

    void FootStep(float stride) {
        calls.push_back("FootStep");
        args.push_back(stride);
    }
    void Mark() {
        calls.push_back("Mark");
        order.push_back(game_object().name());
    }
    /// Names of the objects whose "Mark" ran, in call order, across all probes.
    static inline std::vector<std::string> order;
    void Hide() {
        calls.push_back("Hide");
        game_object().set_active(false);
    }

    bool wants_animator_move() const override { return take_move; }
    void on_animator_move() override {
        ++moves;
        moved += get_component<Animator>()->delta_position();
    }
    void on_animator_ik(int layer) override {
        ik_layers.push_back(layer);
        if (set_left_hand) {
            Animator* a = get_component<Animator>();
            a->set_ik_position(AvatarIKGoal::LeftHand, Vec3(1.0f, 2.0f, 3.0f));
            a->set_ik_position_weight(AvatarIKGoal::LeftHand, 1.0f);
        }
    }

    static void describe(Describe<AnimProbe>& d) {
        d.method("FootStep", &AnimProbe::FootStep)
            .method("Mark", &AnimProbe::Mark)
            .method("Hide", &AnimProbe::Hide);
    }
};

class AnimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        register_core_statics();
        StaticRegistry::reset_all();
        AssetLibrary::set_root(std::string(MH_SOURCE_DIR) + "/tests/fixtures");
        AnimProbe::order.clear();
        scene.begin();
    }
    void TearDown() override { StaticRegistry::reset_all(); }

    static std::shared_ptr<AnimatorController> controller(const nlohmann::json& j) {
        std::string error;
        auto c = AnimatorController::from_json(j, "test", error);
        EXPECT_TRUE(c) << error;
        return c;
    }
    /// An object with an Animator playing `j` and a probe.
    Animator& animated(const nlohmann::json& j, const std::string& name = "Actor") {
        GameObject& g = scene.create_object(name);
        Animator& a = g.add_component<Animator>();
        a.set_controller(controller(j));
        probe_of(a) = &g.add_component<AnimProbe>();
        return a;
    }
    AnimProbe*& probe_of(Animator& a) { return probes_[a.sequence()]; }
    AnimProbe& probe(Animator& a) { return *probes_[a.sequence()]; }
    /// Runs the scene's animation phase `n` times with frames of `dt` seconds.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) SceneDriver::run_animate(scene, dt);
    }

    Scene scene;

  private:
    std::map<std::uint64_t, AnimProbe*> probes_;
};
