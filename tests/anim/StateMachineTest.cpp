// Layers, states and transitions: triggers, exit times, looping time, damped floats, crossfades.
#include "tests/anim/AnimWorld.h"

namespace {

using nlohmann::json;

/// Two looping one-second states A and B; `transitions` leave A for B.
json two_states(const json& transitions, bool loop = true, const json& parameters = json::array()) {
    // A comes first in the list and is the state the tests find on layer 0 before anything fires.
    // `loop` applies to A's clip only, while B's clip loops in every case. B gets no transitions
    // here, so a test that needs a way out of B must add one.
    return {{"parameters", parameters},
            {"clips", {{"a", {{"length", 1.0}, {"loop", loop}}}, {"b", {{"length", 1.0}, {"loop", true}}}}},
            {"layers",
             {{{"states",
                {{{"name", "A"}, {"clip", "a"}, {"transitions", transitions}},
                 {{"name", "B"}, {"clip", "b"}}}}}}}};
}

// Neither transition has a duration, so one frame after set_trigger is enough for B to be reported
// as the current state. The three frames before it show that the condition really holds A back.
TEST_F(AnimTest, TriggerFiresOneTransitionAndIsConsumed) {
    // A -> B and B -> A both wait for "Go": a trigger left set would bounce straight back.
    json c = two_states({{{"to", "B"}, {"conditions", {{{"parameter", "Go"}, {"mode", "trigger"}}}}}}, true,
                        {{{"name", "Go"}, {"type", "trigger"}}});
    // Index 1 is B, by the order in two_states. This condition leaves out "mode", whereas A's
    // spells out "trigger".
    c["layers"][0]["states"][1]["transitions"] = {{{"to", "A"}, {"conditions", {{{"parameter", "Go"}}}}}};
    Animator& a = animated(c);

    frames(3);
    EXPECT_TRUE(a.get_current_state_info(0).is_name("A")) << "no trigger, no transition";
    a.set_trigger("Go");
    frames(1);
    EXPECT_TRUE(a.get_current_state_info(0).is_name("B"));
    EXPECT_FALSE(a.get_trigger("Go"));
    frames(10);
    EXPECT_TRUE(a.get_current_state_info(0).is_name("B")) << "the trigger took one transition only";

    // A trigger that no transition can take yet waits; reset_trigger withdraws it.
    a.set_trigger("Go");
    // The reset has to come before the next frame. B's own transition waits for "Go", so a frame
    // run in between would take it and land in A.
    a.reset_trigger("Go");
    frames(2);
    EXPECT_TRUE(a.get_current_state_info(0).is_name("B"));
}

// Two layers compete for one trigger. If the first layer to use it cleared it at once, the other
// would miss it in the case where both can leave, so consumption has to wait until both layers
// have been evaluated.
TEST_F(AnimTest, EveryLayerSeesATriggerAndItIsConsumedAfterTheEvaluation) {
    // The hero's shape: the base layer and an upper layer both leave on "CarPick"; the base
    // layer also needs "Ready" (false makes it unable to take the trigger).
    const json c = {
        {"parameters", {{{"name", "CarPick"}, {"type", "trigger"}}, {{"name", "Ready"}, {"type", "bool"}}}},
        {"clips", {{"a", {{"length", 1.0}, {"loop", true}}}}},
        {"layers",
         {{{"states",
            {{{"name", "Grounded"},
              {"clip", "a"},
              {"transitions",
               {{{"to", "CarPickUp"},
                 {"conditions", {{{"parameter", "CarPick"}}, {{"parameter", "Ready"}}}}}}}},
             {{"name", "CarPickUp"}, {"clip", "a"}}}}},
          {{"name", "Grab"},
           {"states",
            {{{"name", "Empty"},
              {"transitions", {{{"to", "car pick"}, {"conditions", {{{"parameter", "CarPick"}}}}}}}},
             {{"name", "car pick"}, {"clip", "a"}}}}}}}};
    // Only the base layer's result differs between the cases. The upper layer has no "Ready"
    // condition and reaches "car pick" in both.
    struct Case {
        bool ready;
        const char* base; // base-layer state after the trigger's frame
    };
    for (const Case k : {Case{true, "CarPickUp"}, Case{false, "Grounded"}}) {
        Animator& a = animated(c);
        a.set_bool("Ready", k.ready);
        a.set_trigger("CarPick");
        frames(1);
        EXPECT_TRUE(a.get_current_state_info(0).is_name(k.base)) << k.ready;
        EXPECT_TRUE(a.get_current_state_info(1).is_name("car pick")) << k.ready;
        EXPECT_FALSE(a.get_trigger("CarPick")) << "used by a layer, so consumed: " << k.ready;
        // Consumed for every layer: a base layer that could not take it then does not later.
        a.set_bool("Ready", true);
        // With k.ready false the base layer is still in Grounded, and both its conditions would
        // now hold if "CarPick" had survived. With k.ready true it sits in CarPickUp, which has no
        // way out, so the expected state is the same as before.
        frames(2);
        EXPECT_TRUE(a.get_current_state_info(0).is_name(k.base)) << k.ready;
    }

    // A trigger that no layer can take yet waits for the first that can.
    Animator& a = animated(c);
    // "car pick" has no transitions, so putting layer 1 there stops it from using the trigger.
    // "Ready" has not been set since this Animator was made, which blocks the base layer as well.
    a.play("car pick", 1);
    a.set_trigger("CarPick");
    frames(3);
    EXPECT_TRUE(a.get_trigger("CarPick"));
    EXPECT_TRUE(a.get_current_state_info(0).is_name("Grounded"));
    // This supplies the one condition the base layer lacked. The trigger set three frames earlier
    // is still there, so the next frame takes the transition and consumes it.
    a.set_bool("Ready", true);
    frames(1);
    EXPECT_TRUE(a.get_current_state_info(0).is_name("CarPickUp"));
    EXPECT_FALSE(a.get_trigger("CarPick"));
}

// Each case steps A in frames of 0.1 s until B shows up, then checks the frame in which A was left
// and how much of that frame B received. A's clip lasts one second, so seconds and normalised time
// are the same number.
TEST_F(AnimTest, ExitTimeTransitionsLeaveAtTheirNormalisedTime) {
    struct Case {
        const char* what;
        bool loop;
        float exit_time;
        float go_at;    // seconds at which the bool condition becomes true
        float leave_at; // seconds (= A's normalised time) at which A is left
    };
    // An exit time below 1 comes round once per loop: with 0.5 and "Go" set at 1.2, the chance at
    // 0.5 has gone and the next is 1.5. An exit time above 1 counts from entry, so 2.25 is reached
    // in the third loop. A one-shot that is past its exit time leaves as soon as the condition
    // holds.
    const Case cases[] = {
        {"one-shot, condition already true", false, 0.75f, 0.0f, 0.75f},
        {"one-shot, condition true after the exit time", false, 0.5f, 0.8f, 0.8f},
        {"loop, condition true before the exit time", true, 0.5f, 0.2f, 0.5f},
        {"loop, condition true after this loop's exit time waits for the next loop", true, 0.5f, 1.2f, 1.5f},
        {"exit time beyond the first loop", true, 2.25f, 0.0f, 2.25f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        json c = two_states({{{"to", "B"},
                              {"exit_time", k.exit_time},
                              {"conditions", {{{"parameter", "Go"}, {"mode", "true"}}}}}},
                            k.loop, {{{"name", "Go"}, {"type", "bool"}}});
        Animator& a = animated(c);
        const float dt = 0.1f;
        float t = 0.0f;
        // The bound of 40 frames, or 4 s, lies well beyond the latest leave time of 2.25 and ends
        // the loop if A is never left. The ASSERT after the loop then reports it.
        for (int i = 0; i < 40 && a.get_current_state_info(0).is_name("A"); ++i) {
            // t is a running sum of 0.1f and may fall a hair short of go_at. Without the margin
            // the bool could be set one frame late. It is set before the frame, so it holds for
            // the whole step from t to t + dt.
            if (t + 1e-4f >= k.go_at) a.set_bool("Go", true);
            frames(1, dt);
            t += dt;
        }
        ASSERT_TRUE(a.get_current_state_info(0).is_name("B"));
        // t is the end of the leaving frame and t - dt its start, so the two checks place leave_at
        // inside that frame. For 0.75 the frame runs from 0.7 to 0.8, and B should then show 0.05.
        // The margins also allow for a leave time that falls on a frame boundary.
        EXPECT_GT(t, k.leave_at - 1e-4f);
        EXPECT_LE(t - dt, k.leave_at + 1e-4f) << "left a frame late";
        // The rest of the leaving frame already plays in B.
        EXPECT_NEAR(a.get_current_state_info(0).normalized_time, t - k.leave_at, 1e-3f);
    }
}

TEST_F(AnimTest, NormalisedTimeGrowsPastOneWithLengthAndSpeed) {
    // The expected value is seconds * speed * multiplier / 0.5, the clip's length. The third case
    // gives 1.0 * 2.0 * 0.5 / 0.5 = 2.0.
    struct Case {
        bool loop;
        float speed;
        float multiplier; // value of the speed parameter
        float seconds;
        float expected;
    };
    const Case cases[] = {
        {true, 1.0f, 1.0f, 1.25f, 2.5f},  // a 0.5 s loop: third loop, half way
        {false, 1.0f, 1.0f, 1.25f, 2.5f}, // a finished one-shot keeps counting too
        {true, 2.0f, 0.5f, 1.0f, 2.0f},   // state speed times its parameter
        {true, 2.0f, 0.0f, 1.0f, 0.0f},   // a zero parameter holds the state
    };
    for (const Case& k : cases) {
        // The multiplier goes in as the default of "Mul", so it is in force from the first frame
        // without a set_float. S is the only state and has no transitions, so nothing resets its
        // time.
        json c = {{"parameters", {{{"name", "Mul"}, {"type", "float"}, {"default", k.multiplier}}}},
                  {"clips", {{"c", {{"length", 0.5}, {"loop", k.loop}}}}},
                  {"layers",
                   {{{"states",
                      {{{"name", "S"}, {"clip", "c"}, {"speed", k.speed}, {"speed_parameter", "Mul"}}}}}}}};
        Animator& a = animated(c);
        std::vector<float> seen;
        // Rounding matters because the float quotient may land just below a whole number, and a
        // plain cast would then drop a frame. 1.25 / 0.05f has to give 25.
        const int n = static_cast<int>(std::lround(k.seconds / 0.05f));
        for (int i = 0; i < n; ++i) {
            frames(1, 0.05f);
            seen.push_back(a.get_current_state_info(0).normalized_time);
        }
        const AnimatorStateInfo info = a.get_current_state_info(0);
        EXPECT_NEAR(info.normalized_time, k.expected, 1e-3f);
        EXPECT_FLOAT_EQ(info.length, 0.5f);
        // The reported speed is the product of both factors, 2.0 * 0.5 = 1.0 in the third case,
        // while the reported length stays that of the clip.
        EXPECT_FLOAT_EQ(info.speed, k.speed * k.multiplier);
        // A time that wrapped at the end of a loop would drop and break the order. Equal
        // neighbours count as sorted, which the held state needs because its time stays at 0.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    }
}

TEST_F(AnimTest, DampedFloatSettlesLikeACriticallyDampedSpring) {
    Animator& a =
        animated(two_states({{{"to", "B"}, {"exit_time", 1.0}}}, true, {{{"name", "F"}, {"type", "float"}}}));
    // The set_float with two arguments puts F at 0 at once, so each run starts from the same
    // value. No frames are run: the damped call moves F by the step passed as its last argument,
    // here 0.02 s.
    auto run = [&](float damp, float seconds) {
        a.set_float("F", 0.0f);
        float last = 0.0f;
        const int steps = static_cast<int>(std::lround(seconds / 0.02f));
        for (int i = 0; i < steps; ++i) {
            a.set_float("F", 1.0f, damp, 0.02f);
            const float v = a.get_float("F");
            EXPECT_GE(v, last) << "moves only towards the target";
            EXPECT_LE(v, 1.0f) << "never overshoots";
            last = v;
        }
        return last;
    };
    // A critically damped spring from rest covers 1 - 3e^-2 (about 59 %) in its damping time.
    EXPECT_NEAR(run(0.1f, 0.1f), 0.594f, 0.05f);
    // Five damping times leave 11e^-10 of the way, about 0.0005, so 0.99 is a loose bound. In the
    // next check only a fifth of the damping time passes, which covers about 6 %.
    EXPECT_GT(run(0.1f, 0.5f), 0.99f);
    EXPECT_LT(run(0.5f, 0.1f), 0.2f) << "a longer damping time is slower";
    const float before = a.get_float("F");
    // The target of 0.3 differs from the value the last run left in F, so a call that jumped to
    // the target or moved at all would show.
    a.set_float("F", 0.3f, 0.1f, 0.0f);
    EXPECT_FLOAT_EQ(a.get_float("F"), before) << "a zero step changes nothing";
}

// The condition holds from the start of the second frame, so the fade begins there and both states
// advance by that whole frame: A from 0.1 to 0.15, B from 0 to 0.05.
TEST_F(AnimTest, CrossfadeReportsTheSourceAsCurrentUntilItCompletes) {
    struct Case {
        json duration; // the transition's duration fields
        float seconds;
    };
    const Case cases[] = {
        {{{"duration", 0.2}}, 0.2f}, {{{"normalized_duration", 0.5}}, 0.5f}, // half of the one-second source
    };
    for (const Case& k : cases) {
        json t = {{"to", "B"}, {"conditions", {{{"parameter", "Go"}, {"mode", "true"}}}}};
        // Merging the case's fields into the transition lets one test body cover a duration in
        // seconds and one given as a share of the source state.
        t.update(k.duration);
        // json::array makes the one-element list explicit. Braces around a single json value can
        // be read as a copy of that value instead of a list.
        Animator& a = animated(two_states(json::array({t}), true, {{{"name", "Go"}, {"type", "bool"}}}));
        frames(1, 0.1f);
        a.set_bool("Go", true);
        frames(1, 0.05f);
        ASSERT_TRUE(a.is_in_transition(0));
        EXPECT_TRUE(a.get_current_state_info(0).is_name("A"));
        EXPECT_TRUE(a.get_next_state_info(0).is_name("B"));
        EXPECT_NEAR(a.get_next_state_info(0).normalized_time, 0.05f, 1e-4f);
        EXPECT_NEAR(a.get_current_state_info(0).normalized_time, 0.15f, 1e-4f) << "the source plays on";
        // One frame of the fade has already run. For 0.2 s that leaves 4 - 1 = 3 frames: two end
        // at 0.15 s, still inside the fade, and the third completes it.
        const int more = static_cast<int>(std::lround(k.seconds / 0.05f)) - 1;
        frames(more - 1, 0.05f);
        EXPECT_TRUE(a.is_in_transition(0)) << "not over before its duration";
        frames(1, 0.05f);
        EXPECT_FALSE(a.is_in_transition(0));
        EXPECT_TRUE(a.get_current_state_info(0).is_name("B"));
        EXPECT_NEAR(a.get_current_state_info(0).normalized_time, k.seconds, 1e-3f) << "B keeps its time";
        EXPECT_FALSE(a.get_next_state_info(0).valid());
    }
}

// Runs the hero's own controller file, so the layer numbers, state names and clip lengths checked
// below must agree with that data.
TEST_F(AnimTest, UpperLayersKeepTheirOwnStateAndTime) {
    std::string error;
    auto hero = AssetLibrary::load<AnimatorController>("anim/hero.json", error);
    ASSERT_TRUE(hero) << error;
    GameObject& g = scene.create_object("Hero");
    Animator& a = g.add_component<Animator>();
    a.set_controller(hero);
    g.add_component<AnimProbe>();

    frames(6, 0.05f);
    a.set_trigger("CarPick");
    frames(6, 0.05f);
    // The trigger was set after 0.3 s, so "car pick" has played for 0.3 s while the base layer has
    // played for 0.6 s.
    const AnimatorStateInfo grab = a.get_current_state_info(2);
    // is_name accepts the bare name, the path inside the layer and the path that starts with the
    // layer's name. full_path gives the middle form, without the layer.
    for (const char* name : {"car pick", "Car.car pick", "Grab.Car.car pick"})
        EXPECT_TRUE(grab.is_name(name)) << name;
    EXPECT_FALSE(grab.is_name("Grounded"));
    EXPECT_EQ(grab.full_path(), "Car.car pick");
    EXPECT_NEAR(grab.normalized_time, 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(grab.length, 1.0f);
    const AnimatorStateInfo base = a.get_current_state_info(0);
    EXPECT_TRUE(base.is_name("Grounded"));
    EXPECT_FALSE(base.is_name("car pick"));
    // Forward 0.25 blends the 2 s idle and the 1 s run: 1.75 s per pass.
    EXPECT_NEAR(base.length, 1.75f, 1e-4f);
    EXPECT_NEAR(base.normalized_time, 0.6f / 1.75f, 1e-4f);
    EXPECT_TRUE(a.get_current_state_info(3).is_name("Idle"));

    // This trigger moves layer 3 only. Layer 2 must stay in "car pick" and keep its time, on which
    // the exit check below depends.
    a.set_trigger("TopPunch");
    frames(1, 0.05f);
    EXPECT_TRUE(a.get_current_state_info(3).is_name("toppunch"));
    EXPECT_TRUE(a.get_current_state_info(2).is_name("car pick"));
    // Together with the earlier frames this makes 0.3 + 0.05 + 0.7 = 1.05 s, just past the end of
    // the one-second clip.
    frames(14, 0.05f); // 1.0 s into "car pick": its exit time leads back to Empty
    EXPECT_TRUE(a.get_current_state_info(2).is_name("Empty"));
    // Asking for a layer that does not exist gives an info that is not valid.
    EXPECT_FALSE(a.get_current_state_info(9).valid());
    EXPECT_EQ(a.get_layer_index("Grab"), 2);
}

// A is already playing when "Hit" fires a transition to A. After 0.5 s plus one frame, an ignored
// hit shows 0.6 and a restart shows 0.1, the restarting frame itself. A's own exit at 1.0 is never
// reached.
TEST_F(AnimTest, AnyStateTransitionRestartsItsStateOnlyWhenAllowed) {
    for (bool to_self : {false, true}) {
        json c =
            two_states({{{"to", "B"}, {"exit_time", 1.0}}}, true, {{{"name", "Hit"}, {"type", "trigger"}}});
        c["layers"][0]["any_state_transitions"] = {
            {{"to", "A"}, {"conditions", {{{"parameter", "Hit"}}}}, {"can_transition_to_self", to_self}}};
        Animator& a = animated(c);
        frames(5, 0.1f);
        a.set_trigger("Hit");
        frames(1, 0.1f);
        EXPECT_TRUE(a.get_current_state_info(0).is_name("A"));
        EXPECT_NEAR(a.get_current_state_info(0).normalized_time, to_self ? 0.1f : 0.6f, 1e-4f);
    }
}

TEST_F(AnimTest, WrongParameterNamesAreIgnoredWithOneWarning) {
    Animator& a = animated(two_states({{{"to", "B"}, {"exit_time", 1.0}}}, true,
                                      {{{"name", "F"}, {"type", "float"}, {"default", 0.5}},
                                       {{"name", "N"}, {"type", "int"}, {"default", 3}},
                                       {{"name", "On"}, {"type", "bool"}, {"default", true}}}));
    // The defaults can be read before any frame has run.
    EXPECT_FLOAT_EQ(a.get_float("F"), 0.5f);
    EXPECT_EQ(a.get_integer("N"), 3);
    EXPECT_TRUE(a.get_bool("On"));
    // Two calls with the same unknown name must add up to one warning, which the count below
    // checks.
    a.set_float("Nope", 1.0f);
    a.set_float("Nope", 2.0f);
    a.set_integer("F", 7); // a float is not an int
    EXPECT_FLOAT_EQ(a.get_float("F"), 0.5f);
    EXPECT_EQ(Log::count("warning: Animator on 'Actor': no parameter \"Nope\""), 1u);
    EXPECT_EQ(Log::count("warning: Animator on 'Actor': parameter \"F\" is of another kind"), 1u);
}

} // namespace
