// The animation pass inside the engine's frame: time scale, freezing, re-activation, order.
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "tests/anim/AnimWorld.h"

namespace {

using nlohmann::json;

/// A looping 1 s clip that walks 2 m and calls "Mark" at 0.5.
json walker() {
    // Both states play the same clip, so a change of state shows only in the state's name and its
    // restarted time, while the walking speed stays 2 m per second. The joint turns 90 degrees per
    // pass, which makes the yaw a second clock: at 0.4 it is 36 degrees. No state reads "Forward";
    // it is there so a test can see its default of 0.5 come back.
    return {
        {"parameters",
         {{{"name", "Go"}, {"type", "bool"}}, {{"name", "Forward"}, {"type", "float"}, {"default", 0.5}}}},
        {"clips",
         {{"walk",
           {{"length", 1.0},
            {"loop", true},
            {"root_motion", {{{"time", 0}, {"position", {0, 0, 0}}}, {{"time", 1}, {"position", {0, 0, 2}}}}},
            {"events", {{{"time", 0.5}, {"method", "Mark"}}}},
            {"pose",
             {{"J",
               {{"rotations",
                 {{{"time", 0}, {"euler", {0, 0, 0}}}, {{"time", 1}, {"euler", {0, 90, 0}}}}}}}}}}}}},
        {"layers",
         {{{"states",
            {{{"name", "Idle"},
              {"clip", "walk"},
              {"transitions", {{{"to", "Run"}, {"conditions", {{{"parameter", "Go"}}}}}}}},
             {{"name", "Run"}, {"clip", "walk"}}}}}}}};
}

TEST_F(AnimTest, TimeScaleZeroStopsEveryAnimatorInTheFrame) {
    SceneManager::reset();
    Engine engine;
    Scene& running = SceneManager::start_scene(std::make_unique<Scene>("Frames"));
    GameObject& g = running.create_object("Walker");
    Animator& a = g.add_component<Animator>();
    a.set_controller(controller(walker()));
    a.set_apply_root_motion(true);
    AnimProbe& p = g.add_component<AnimProbe>();

    // 24 frames make 0.4 s, which stops short of the event at 0.5, so an empty call list later
    // proves that nothing advanced during the freeze.
    for (int i = 0; i < 24; ++i) engine.frame(1.0f / 60.0f);
    const float t = a.get_current_state_info(0).normalized_time;
    const Vec3 at = g.transform().position();
    EXPECT_NEAR(t, 0.4f, 1e-3f);
    Time::set_time_scale(0.0f);
    // The parameter is set while time stands still. The value has to survive the frozen frames and
    // start the transition once time runs again.
    a.set_bool("Go", true);
    for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(a.get_current_state_info(0).normalized_time, t);
    EXPECT_TRUE(a.get_current_state_info(0).is_name("Idle")) << "no transition while frozen";
    EXPECT_EQ(g.transform().position(), at);
    EXPECT_EQ(a.delta_position(), Vec3(0.0f));
    EXPECT_TRUE(p.calls.empty());

    Time::set_time_scale(2.0f);
    // Six frames at double speed are 6 / 60 * 2 = 0.2 s. "Run" reaches 0.2 only if the transition
    // starts in the first of them. The object had walked 0.4 * 2 = 0.8 m before the freeze and
    // adds 0.2 * 2 = 0.4 m.
    for (int i = 0; i < 6; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(a.get_current_state_info(0).is_name("Run"));
    EXPECT_NEAR(a.get_current_state_info(0).normalized_time, 0.2f, 1e-3f) << "scaled time";
    EXPECT_NEAR(g.transform().position().z, 0.8f + 0.4f, 1e-3f);
    engine.shutdown();
    SceneManager::reset();
}

TEST_F(AnimTest, SpeedZeroAndADisabledAnimatorFreezeThenResume) {
    struct Case {
        const char* what;
        bool disable;
    };
    // Both passes share the fixture's scene, so the first pass's Animator keeps running during the
    // second. The checks stay separate because each probe is looked up by its own Animator's
    // sequence.
    for (const Case& k : {Case{"speed 0", false}, Case{"component disabled", true}}) {
        SCOPED_TRACE(k.what);
        Animator& a = animated(walker());
        a.set_apply_root_motion(true);
        frames(24);
        const float t = a.get_current_state_info(0).normalized_time;
        const float pose_yaw = math::to_euler(a.pose().find("J")->rotation).y;
        const Vec3 at = a.transform().position();
        if (k.disable) {
            a.set_enabled(false);
        } else {
            a.set_speed(0.0f);
        }
        // A full second would carry a running clip through one whole loop, back to the same pose.
        // The normalised time, the position and the uncalled event are what tell a freeze from
        // such a loop.
        frames(60);
        EXPECT_FLOAT_EQ(a.get_current_state_info(0).normalized_time, t);
        EXPECT_FLOAT_EQ(math::to_euler(a.pose().find("J")->rotation).y, pose_yaw) << "the pose holds";
        EXPECT_EQ(a.transform().position(), at);
        EXPECT_TRUE(probe(a).calls.empty());
        if (k.disable) {
            a.set_enabled(true);
        } else {
            a.set_speed(1.0f);
        }
        // 24 frames before the freeze and 6 after it add up to 0.5 s, exactly the event's time.
        // One call shows that the frozen second was neither counted nor caught up.
        frames(6);
        EXPECT_NEAR(a.get_current_state_info(0).normalized_time, t + 0.1f, 1e-3f)
            << "resumes where it stopped";
        EXPECT_EQ(probe(a).calls.size(), 1u);
    }
}

TEST_F(AnimTest, ReactivatingTheObjectStartsFromTheDefaults) {
    Animator& a = animated(walker());
    a.set_bool("Go", true);
    a.set_float("Forward", 0.9f);
    frames(30);
    ASSERT_TRUE(a.get_current_state_info(0).is_name("Run"));
    a.game_object().set_active(false);
    frames(5);
    a.game_object().set_active(true);
    // No frame runs between the activation and these checks, so the state, the parameters and the
    // pose must all be reset by the activation itself.
    EXPECT_TRUE(a.get_current_state_info(0).is_name("Idle"));
    EXPECT_FLOAT_EQ(a.get_current_state_info(0).normalized_time, 0.0f);
    EXPECT_FALSE(a.get_bool("Go"));
    EXPECT_FLOAT_EQ(a.get_float("Forward"), 0.5f);
    EXPECT_NEAR(math::to_euler(a.pose().find("J")->rotation).y, 0.0f, 1e-3f);
    // Parameters set right after the activation count (the transforming model's way of use).
    a.set_bool("Go", true);
    frames(1);
    EXPECT_TRUE(a.get_current_state_info(0).is_name("Run"));
}

TEST_F(AnimTest, AnimatorsRunInCreationOrder) {
    std::vector<Animator*> made;
    // All three play the same clip in step, so their events fall in the same frame and the
    // recorded order is the order of evaluation. The list is static and shared by the probes; the
    // exact comparison relies on SetUp clearing it.
    for (const char* name : {"First", "Second", "Third"}) made.push_back(&animated(walker(), name));
    // Re-enabling does not move an Animator to the back of the line.
    made[0]->set_enabled(false);
    made[0]->set_enabled(true);
    // 31 frames end at about 0.517 s, past the event at 0.5 whatever the rounding, and well before
    // its next pass at 1.5.
    frames(31);
    EXPECT_EQ(AnimProbe::order, (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(scene.extension<AnimationSystem>().count(), 3u);
    scene.destroy(made[1]->game_object());
    // The count is read after the flush, when the destroyed object's Animator must have left the
    // system.
    SceneDriver::flush_destroyed(scene);
    EXPECT_EQ(scene.extension<AnimationSystem>().count(), 2u);
    // 91 frames in all reach about 1.517 s, so the two remaining Animators each pass the event a
    // second time: 3 + 2 = 5 names.
    frames(60);
    EXPECT_EQ(AnimProbe::order.size(), 5u);
}

} // namespace
