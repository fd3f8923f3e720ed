// Clip events (once per pass over their time) and root motion (integration, hooks, application).
#include "tests/anim/AnimWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using nlohmann::json;

json one_clip(const json& clip) {
    return {{"clips", {{"c", clip}}}, {"layers", {{{"states", {{{"name", "S"}, {"clip", "c"}}}}}}}};
}

TEST_F(AnimTest, EventsFireOncePerPassOverTheirTime) {
    struct Case {
        const char* what;
        bool loop;
        float event_time;
        float dt;
        int frames;
        int expected;
    };
    const Case cases[] = {
        {"small frames, three loops", true, 0.5f, 1.0f / 60.0f, 180, 3},
        {"frames that step over the time", true, 0.5f, 0.3f, 10, 3}, // 0.3, 0.6 crosses 0.5 ...
        {"one long frame over three loops", true, 0.5f, 3.2f, 1, 3},
        {"a one-shot passes once", false, 0.5f, 0.1f, 30, 1},
        {"an event at the start fires on entry and at each loop", true, 0.0f, 0.1f, 25, 3},
        {"an event at the very end of a one-shot", false, 1.0f, 0.25f, 8, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Animator& a = animated(
            one_clip({{"length", 1.0},
                      {"loop", k.loop},
                      {"events", {{{"time", k.event_time}, {"method", "FootStep"}, {"float", 0.75}}}}}));
        AnimProbe& p = probe(a);
        frames(k.frames, k.dt);
        EXPECT_EQ(static_cast<int>(p.calls.size()), k.expected);
        for (float arg : p.args) EXPECT_FLOAT_EQ(arg, 0.75f);
    }
}

TEST_F(AnimTest, EventsOfOneLongFrameComeInTimeOrder) {
    Animator& a = animated(one_clip(
        {{"length", 1.0},
         {"loop", true},
         {"events", {{{"time", 0.7}, {"method", "FootStep"}}, {{"time", 0.2}, {"method", "Mark"}}}}}));
    frames(1, 2.0f);
    EXPECT_EQ(probe(a).calls, (std::vector<std::string>{"Mark", "FootStep", "Mark", "FootStep"}));
    EXPECT_FLOAT_EQ(probe(a).args[0], 0.0f) << "no argument given: the parameter's default";
}

TEST_F(AnimTest, AnEventThatDeactivatesItsObjectEndsTheEvaluation) {
    Animator& a = animated(one_clip(
        {{"length", 1.0},
         {"loop", true},
         {"root_motion", {{{"time", 0}, {"position", {0, 0, 0}}}, {{"time", 1}, {"position", {0, 0, 4}}}}},
         {"events", {{{"time", 0.2}, {"method", "Hide"}}, {{"time", 0.7}, {"method", "Mark"}}}}}));
    a.set_apply_root_motion(true);
    frames(1, 1.0f);
    EXPECT_EQ(probe(a).calls, (std::vector<std::string>{"Hide"}));
    EXPECT_EQ(a.transform().position(), Vec3(0.0f)) << "no root motion after the object went away";
    frames(3);
    EXPECT_EQ(probe(a).calls.size(), 1u) << "an inactive object's Animator is not evaluated";
}

TEST_F(AnimTest, AnEventWithoutReceiverWarnsOnce) {
    Animator& a = animated(
        one_clip({{"length", 0.5}, {"loop", true}, {"events", {{{"time", 0.5}, {"method", "Nobody"}}}}}));
    frames(120);
    EXPECT_EQ(Log::count("warning: animation event \"Nobody\" on 'Actor' has no receiver"), 1u);
    (void)a;
}

TEST_F(AnimTest, RootMotionIntegratesToTheClipsDistanceAndTurn) {
    struct Case {
        const char* what;
        bool loop;
        Vec3 displacement; // per pass
        float heading;     // degrees per pass
        float start_yaw;
        float seconds;
        Vec3 expected_position;
        float expected_yaw;
    };
    const Case cases[] = {
        {"three loops of 2 m", true, {0, 0, 2}, 0, 0, 3.0f, {0, 0, 6}, 0},
        {"a one-shot stops at its end", false, {0, 0, 2}, 0, 0, 3.0f, {0, 0, 2}, 0},
        {"the character's own facing", true, {0, 0, 2}, 0, 90, 1.5f, {3, 0, 0}, 90},
        {"turning on the spot", true, {0, 0, 0}, 90, 0, 2.0f, {0, 0, 0}, 180},
        {"sideways and up", true, {1, 0.5f, 0}, 0, 0, 2.0f, {2, 1, 0}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const json d = {k.displacement.x, k.displacement.y, k.displacement.z};
        Animator& a = animated(one_clip({{"length", 1.0},
                                         {"loop", k.loop},
                                         {"root_motion",
                                          {{{"time", 0}, {"position", {0, 0, 0}}},
                                           {{"time", 1}, {"position", d}, {"heading", k.heading}}}}}));
        a.set_apply_root_motion(true);
        a.transform().set_euler_angles(Vec3(0, k.start_yaw, 0));
        const int n = static_cast<int>(std::lround(k.seconds * 60.0f));
        Vec3 summed(0.0f);
        for (int i = 0; i < n; ++i) {
            frames(1);
            summed += a.delta_position();
        }
        EXPECT_NEAR(glm::length(a.transform().position() - k.expected_position), 0.0f, 1e-3f);
        EXPECT_NEAR(math::delta_angle(a.transform().euler_angles().y, k.expected_yaw), 0.0f, 0.01f);
        if (k.heading == 0.0f) {
            EXPECT_NEAR(glm::length(summed - k.expected_position), 0.0f, 1e-3f);
        }
    }
}

TEST_F(AnimTest, AComponentTakingTheMoveHookAppliesRootMotionItself) {
    const json clip = {
        {"length", 1.0},
        {"loop", true},
        {"root_motion", {{{"time", 0}, {"position", {0, 0, 0}}}, {{"time", 1}, {"position", {0, 0, 2}}}}}};
    for (bool taken : {false, true}) {
        Animator& a = animated(one_clip(clip));
        a.set_apply_root_motion(true);
        probe(a).take_move = taken;
        frames(60);
        EXPECT_EQ(probe(a).moves, taken ? 60 : 0);
        EXPECT_NEAR(a.transform().position().z, taken ? 0.0f : 2.0f, 1e-3f);
        if (taken) {
            EXPECT_NEAR(probe(a).moved.z, 2.0f, 1e-3f) << "the hook sees every frame's delta";
            a.apply_builtin_root_motion(); // what a hook calls to let the animation carry it
            EXPECT_NEAR(a.transform().position().z, 2.0f / 60.0f, 1e-4f);
        }
    }
    // Without the flag the deltas are still reported, and nothing moves.
    Animator& still = animated(one_clip(clip));
    frames(30);
    EXPECT_NEAR(still.delta_position().z, 2.0f / 60.0f, 1e-4f);
    EXPECT_EQ(still.transform().position(), Vec3(0.0f));
}

TEST_F(AnimTest, RootMotionOfABodyGoesThroughItsVelocityAndCountsOnce) {
    // A 1 m box on the ground walking 2 m per second by its clip, for 3 s of frames with and
    // without physics steps (1/60 s frames against 0.02 s steps). A dynamic body is carried by
    // physics (and stops when the clip does); a kinematic one by its transform.
    struct Case {
        const char* what;
        bool kinematic, loop;
        float expected_z;
    };
    const Case cases[] = {
        {"dynamic, walking", false, true, 6.0f},
        {"dynamic, a one-shot 2 m move then standing", false, false, 2.0f},
        {"kinematic", true, true, 6.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Time::reset();
        SceneManager::reset();
        Engine engine;
        Scene& world = SceneManager::start_scene(std::make_unique<Scene>("walk"));
        GameObject& ground = world.create_object("Ground");
        ground.transform().set_position(Vec3(0, -0.5f, 0));
        ground.add_component<BoxCollider>().set_size(Vec3(50, 1, 50));
        GameObject& g = world.create_object("Walker");
        g.transform().set_position(Vec3(0, 0.5f, 0));
        g.add_component<BoxCollider>();
        auto& body = g.add_component<Rigidbody>();
        body.set_freeze_rotation(true);
        body.set_is_kinematic(k.kinematic);
        Animator& a = g.add_component<Animator>();
        a.set_controller(controller(
            one_clip({{"length", 1.0},
                      {"loop", k.loop},
                      {"root_motion",
                       {{{"time", 0}, {"position", {0, 0, 0}}}, {{"time", 1}, {"position", {0, 0, 2}}}}}})));
        a.set_apply_root_motion(true);
        float most_step = 0.0f;
        Vec3 before = g.transform().position();
        for (int i = 0; i < 180; ++i) {
            engine.frame(1.0f / 60.0f);
            most_step = std::max(most_step, glm::length(g.transform().position() - before));
            before = g.transform().position();
        }
        // Two physics steps in one frame move a dynamic body 2 · 0.04 m; twice-counted motion
        // would show as more, and as a distance of about twice the clip's. A dynamic body falls a
        // little short: ground friction within each step, and the velocity of the last frame
        // waits for the next step.
        EXPECT_NEAR(g.transform().position().z, k.expected_z, 0.2f);
        EXPECT_NEAR(g.transform().position().y, 0.5f, 0.05f) << "stays on the ground";
        EXPECT_LT(most_step, 0.085f);
        SceneManager::reset();
    }
}

TEST_F(AnimTest, RootMotionFollowsTheBlendWeights) {
    // Idle (2 s, no motion) and Run (1 s, 2 m) blended half-half: the blended state lasts 1.5 s,
    // during which the run contributes half of its 2 m.
    std::string error;
    auto hero = AssetLibrary::load<AnimatorController>("anim/hero.json", error);
    ASSERT_TRUE(hero) << error;
    GameObject& g = scene.create_object("Hero");
    Animator& a = g.add_component<Animator>();
    a.set_controller(hero);
    a.set_apply_root_motion(true);
    a.set_float("Forward", 0.5f);
    frames(90); // 1.5 s: one pass
    EXPECT_NEAR(a.get_current_state_info(0).normalized_time, 1.0f, 1e-3f);
    EXPECT_NEAR(g.transform().position().z, 1.0f, 0.05f);
    EXPECT_NEAR(g.transform().euler_angles().y, 15.0f, 0.05f); // half the run's 30 degrees
}

} // namespace
