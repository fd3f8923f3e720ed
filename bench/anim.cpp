// Cost of animation evaluation: 200 characters with 4 layers each (a locomotion blend with root
// motion, a masked upper-body layer, a grab layer with a sub-state machine and an additive
// layer), parameters written every frame as the game does; time per character per frame and heap
// use of a frame.
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneDriver.h"

#include "bench/CountingAllocator.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// Describes a controller as JSON in memory, has AnimatorController parse it once and gives the
// result to every Animator of a crowd in one scene. Each step first writes the characters'
// parameters and then runs the scene's animation pass, so evaluation sees that frame's values. The
// inputs depend on the frame number and the character's index alone, so runs repeat the same
// sequence. The benchmark steps the crowd untimed first, then times further steps and reads the
// allocation counter before and after them.
const std::vector<std::string> k_joints = {"Hips",      "Spine",    "Chest",    "Neck",     "Head",
                                           "LeftArm",   "LeftFore", "LeftHand", "RightArm", "RightFore",
                                           "RightHand", "LeftLeg",  "LeftShin", "LeftFoot", "RightLeg",
                                           "RightShin", "RightFoot"};

/// A clip keying every listed joint with `keys` rotations (and the hips' position).
json clip(float length, bool loop, const std::vector<std::string>& joints, int keys, float amplitude,
          float stride) {
    json pose = json::object();
    for (std::size_t j = 0; j < joints.size(); ++j) {
        json rot = json::array();
        for (int k = 0; k < keys; ++k) {
            // Spreads the keys evenly with one at each end: length 2 and 5 keys give 0, 0.5, 1,
            // 1.5 and 2. keys must be at least 2, since 1 would divide zero by zero.
            const float t = length * static_cast<float>(k) / static_cast<float>(keys - 1);
            rot.push_back(
                {{"time", t},
                 {"euler",
                  {amplitude * std::sin(t + static_cast<float>(j)), amplitude * 0.5f * std::cos(t), 0}}});
        }
        pose[joints[j]] = {{"rotations", rot}};
    }
    // operator[] inserts the Hips entry when `joints` lacks it, so aim, pick and breath carry hip
    // positions too.
    pose["Hips"]["positions"] = {{{"time", 0}, {"value", {0, 1, 0}}},
                                 {{"time", length}, {"value", {0, 1.05, 0}}}};
    json c = {{"length", length}, {"loop", loop}, {"pose", pose}};
    // A stride of zero leaves root_motion out. Walk, with 1.6 over 1.2 s, is at 0.8 after 0.6 s.
    if (stride > 0.0f) {
        c["root_motion"] = {{{"time", 0}, {"position", {0, 0, 0}}, {"heading", 0}},
                            {{"time", length * 0.5f}, {"position", {0, 0, stride * 0.5f}}, {"heading", 2}},
                            {{"time", length}, {"position", {0, 0, stride}}, {"heading", 0}}};
    }
    return c;
}

// Names tie the sections together: states and blend children refer to clips, conditions to
// parameters, transitions to states. Crowd::step() writes the parameters under the same names, so
// a rename has to be made there as well.
json controller() {
    // Serves both as the aim clip's joints and as the Aim layer's mask, which keeps the two
    // matched. `arm` is a subset of it, so Grab and Aim overlap on the right arm.
    const std::vector<std::string> upper = {"Spine",    "Chest",    "Neck",     "Head",      "LeftArm",
                                            "LeftFore", "LeftHand", "RightArm", "RightFore", "RightHand"};
    const std::vector<std::string> arm = {"RightArm", "RightFore", "RightHand"};
    return {
        {"parameters",
         {{{"name", "Forward"}, {"type", "float"}},
          {{"name", "Turn"}, {"type", "float"}},
          {{"name", "OnGround"}, {"type", "bool"}, {"default", true}},
          {{"name", "Fire"}, {"type", "bool"}},
          {{"name", "CarPick"}, {"type", "trigger"}}}},
        {"clips",
         {{"idle", clip(2.0f, true, k_joints, 5, 5.0f, 0.0f)},
          {"walk", clip(1.2f, true, k_joints, 9, 25.0f, 1.6f)},
          {"run", clip(0.8f, true, k_joints, 9, 40.0f, 2.4f)},
          {"aim", clip(1.0f, true, upper, 3, 10.0f, 0.0f)},
          {"pick", clip(1.0f, false, arm, 6, 60.0f, 0.0f)},
          {"breath", clip(3.0f, true, {"Chest", "Neck"}, 4, 3.0f, 0.0f)}}},
        {"layers",
         {{{"name", "Base Layer"},
           {"states",
            {{{"name", "Grounded"},
              {"blend",
               {{"parameter", "Forward"},
                {"children",
                 {{{"clip", "idle"}, {"threshold", 0}},
                  {{"clip", "walk"}, {"threshold", 0.5}},
                  {{"clip", "run"}, {"threshold", 1}}}}}},
              {"transitions",
               {{{"to", "Airborne"},
                 {"conditions", {{{"parameter", "OnGround"}, {"mode", "false"}}}},
                 {"duration", 0.1}}}}},
             {{"name", "Airborne"},
              {"clip", "idle"},
              {"transitions",
               {{{"to", "Grounded"}, {"conditions", {{{"parameter", "OnGround"}}}}, {"duration", 0.1}}}}}}}},
          {{"name", "Aim"},
           {"mask", upper},
           {"states",
            {{{"name", "Empty"},
              {"transitions",
               {{{"to", "Aiming"}, {"conditions", {{{"parameter", "Fire"}}}}, {"duration", 0.2}}}}},
             {{"name", "Aiming"},
              {"clip", "aim"},
              {"transitions",
               {{{"to", "Empty"},
                 {"conditions", {{{"parameter", "Fire"}, {"mode", "false"}}}},
                 {"duration", 0.2}}}}}}}},
          {{"name", "Grab"},
           {"mask", arm},
           {"states",
            {{{"name", "Empty"}},
             {{"name", "Car"},
              {"states",
               {{{"name", "car pick"},
                 {"clip", "pick"},
                 {"transitions", {{{"to", "Empty"}, {"exit_time", 0.9}, {"duration", 0.1}}}}}}}}}},
           {"any_state_transitions",
            {{{"to", "Car"}, {"conditions", {{{"parameter", "CarPick"}}}}, {"duration", 0.1}}}}},
          {{"name", "Breath"},
           {"blending", "additive"},
           {"states", {{{"name", "Breathe"}, {"clip", "breath"}}}}}}}};
}

struct Crowd {
    Scene scene{"bench"};
    std::vector<Animator*> animators;
    int frame = 0;

    // Throws std::runtime_error with the parser's message when the controller is rejected, before
    // any character is created.
    explicit Crowd(int count) {
        Log::set_echo(false);
        std::string error;
        auto c = AnimatorController::from_json(controller(), "bench", error);
        if (!c) throw std::runtime_error(error);
        scene.begin();
        for (int i = 0; i < count; ++i) {
            Animator& a = scene.create_object("Character").add_component<Animator>();
            a.set_controller(c);
            a.set_apply_root_motion(true);
            animators.push_back(&a);
        }
    }
    /// One frame as the game drives it: damped floats and flags per character, then evaluation.
    void step() {
        const float dt = 1.0f / 60.0f;
        ++frame;
        for (std::size_t i = 0; i < animators.size(); ++i) {
            Animator& a = *animators[i];
            // Neighbours are 7 frames apart on the curves, so the crowd does not move in step.
            // Forward's target swings between 0 and 1, across all three blend thresholds, in about
            // 628 frames.
            const float phase = static_cast<float>(frame + static_cast<int>(i) * 7);
            a.set_float("Forward", 0.5f + 0.5f * std::sin(phase * 0.01f), 0.1f, dt);
            a.set_float("Turn", std::cos(phase * 0.013f), 0.1f, dt);
            // Flips every 90 frames, with neighbours opposite: at frame 90, character 0 has 1 % 2
            // and gets false, character 1 has 2 % 2 and gets true.
            a.set_bool("Fire", (frame / 90 + i) % 2 == 0);
            // False for remainders 0 to 20, so 21 frames in every 200; a crowd of 200 has 21
            // characters off the ground in any frame.
            a.set_bool("OnGround", (frame + i) % 200 > 20);
            // Comes round every 120 frames for each character; with 200 characters, one or two are
            // triggered per frame.
            if ((frame + i) % 120 == 0) a.set_trigger("CarPick");
        }
        SceneDriver::run_animate(scene, dt);
    }
};

void BM_AnimateCrowd(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Crowd crowd(count);
    for (int i = 0; i < 240; ++i) crowd.step(); // every layer has changed state at least once
    const long long before = g_allocations.load();
    for (auto _ : state) {
        crowd.step();
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations());
    // The rate is count * iterations / time, and kInvert turns it into time per character per
    // frame: 200 characters over 1000 frames in 2 s give 100000 per second, shown as 10
    // microseconds.
    state.counters["per_character"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / frames;
}
BENCHMARK(BM_AnimateCrowd)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
