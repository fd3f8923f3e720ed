// Reading controller and clip files: what a good file gives, and where a bad one is refused.
#include "platform/anim/AnimTypes.h"
#include "platform/core/SceneLoader.h"
#include "tests/anim/AnimWorld.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;

// Follows the indices a loaded controller is built from: layer to state, state to clip, any-state
// list to transition, transition to target state. The ASSERT checks guard values that later lines
// index or dereference; the EXPECT checks let the rest of the test go on after a mismatch.
TEST_F(AnimTest, FixtureControllerLoadsWithClipFilesAndSubStateMachines) {
    std::string error;
    // The path is relative to the fixtures folder that SetUp makes the asset root.
    auto c = AssetLibrary::load<AnimatorController>("anim/hero.json", error);
    ASSERT_TRUE(c) << error;
    ASSERT_EQ(c->layers.size(), 4u);
    EXPECT_EQ(c->layers[0].name, "Base Layer");
    EXPECT_FALSE(c->layers[0].additive);
    EXPECT_TRUE(c->layers[0].ik_pass);
    EXPECT_FALSE(c->layers[2].ik_pass);

    // The run clip comes from its own file: root curve, event with its argument, quaternion key.
    const int grounded = c->layers[0].find_state("Grounded");
    // Must stay ahead of the cast below: a negative index would wrap to a huge std::size_t and
    // read far outside `states`.
    ASSERT_GE(grounded, 0);
    const AnimatorState& g = c->layers[0].states[static_cast<std::size_t>(grounded)];
    ASSERT_EQ(g.kind, MotionKind::Blend1D);
    // A blend child holds an index into the controller's clip list, which belongs to the
    // controller and not to the layer or state.
    const AnimationClip& run = *c->clips[static_cast<std::size_t>(g.children[1].clip)];
    EXPECT_TRUE(run.loop);
    // The clip moves 2 m forward over its one-second pass, so halfway through it has covered 1 m.
    EXPECT_NEAR(run.root_at(0.5f).displacement.z, 1.0f, 1e-5f);
    // Accumulated motion counts whole passes as well as the current one: at 30 degrees a pass, 2.5
    // passes give 2 * 30 + 15 = 75.
    EXPECT_NEAR(run.root_accumulated(2.5f, true).heading, 75.0f, 1e-4f);
    ASSERT_EQ(run.events.size(), 1u);
    EXPECT_EQ(run.events[0].method, "FootStep");
    // std::get throws when the variant holds another type, so this checks that the argument was
    // read as a float as well as its value.
    EXPECT_EQ(std::get<float>(run.events[0].arg), 0.5f);
    // Measures the angle between the rotations instead of comparing components, because a
    // quaternion and its negation are the same rotation.
    EXPECT_NEAR(math::angle_between(AnimationClip::sample_rotation(run.tracks[0].rotations, 0.25f),
                                    math::euler(0, 20, 0)),
                0.0f, 0.01f);

    // "Car" names a sub-state machine: its any-state transition enters its default state.
    const AnimatorLayer& grab = c->layers[2];
    ASSERT_EQ(grab.any_state.size(), 1u);
    // `any_state` stores indices into the layer's `transitions`, and `to` is in turn an index into
    // `states`. The sub-state machine's name has already been resolved to a real state by the time
    // loading ends.
    const AnimatorTransition& pick = grab.transitions[static_cast<std::size_t>(grab.any_state[0])];
    EXPECT_EQ(grab.states[static_cast<std::size_t>(pick.to)].path, "Car.car pick");
    // The grab layer's mask keeps only the right arm among the joints the clips animate.
    ASSERT_EQ(*c->joints, (std::vector<std::string>{"Hips", "RightArm"}));
    // The mask runs parallel to `joints`, so the joint order is asserted first: 0 leaves out Hips,
    // 1 keeps RightArm.
    EXPECT_EQ(grab.mask, (std::vector<std::uint8_t>{0, 1}));

    // The defaults reach a fresh Animator.
    GameObject& obj = scene.create_object("Hero");
    Animator& a = obj.add_component<Animator>();
    // No animation frame runs after this call, so the values below must be in place as soon as the
    // controller is set. The pose has one entry for each of the two joints.
    a.set_controller(c);
    EXPECT_FLOAT_EQ(a.get_float("Forward"), 0.25f);
    EXPECT_TRUE(a.get_bool("OnGround"));
    EXPECT_EQ(a.get_integer("CharacterMode"), 1);
    EXPECT_FALSE(a.get_trigger("Dead"));
    EXPECT_EQ(a.pose().size(), 2u);
}

// Runs a table of bad documents through the parser. Each must yield no controller and an error
// that contains the expected text.
TEST_F(AnimTest, BadControllersAreRefusedNamingTheField) {
    const json one_clip = {{"c", {{"length", 1.0}}}};
    // Puts the state under test at index 0, which is why the expected paths start with
    // layers[0].states[0]. "Other" follows as a valid transition target, so a case can use it
    // without tripping the unknown-state check.
    auto with_state = [&](const json& state, const json& parameters = json::array()) {
        return json{{"parameters", parameters},
                    {"clips", one_clip},
                    {"layers", {{{"states", {state, {{"name", "Other"}}}}}}}};
    };
    // The outermost braces make a JSON array holding one parameter object, the shape `parameters`
    // needs.
    const json flag = {{{"name", "On"}, {"type", "bool"}}};
    struct Case {
        json controller;
        // A fragment to look for, not the whole error: some cases give the full field path, others
        // just the telling words.
        std::string message;
    };
    // The numeric cases sit just past a limit or far beyond it: an event at 1.5 of a 0..1 range, a
    // key at 2 s in a 1 s clip, 3e9 against the int maximum of 2147483647, and 1e300, which a
    // double holds but a float cannot.
    const Case cases[] = {
        {with_state({{"name", "S"},
                     {"transitions", {{{"to", "Other"}, {"conditions", {{{"parameter", "Nope"}}}}}}}}),
         "layers[0].states[0].transitions[0].conditions[0].parameter: unknown parameter \"Nope\""},
        {with_state({{"name", "S"},
                     {"transitions",
                      {{{"to", "Other"}, {"conditions", {{{"parameter", "On"}, {"mode", "greater"}}}}}}}},
                    flag),
         "\"greater\" does not apply to parameter \"On\""},
        {with_state({{"name", "S"}, {"transitions", {{{"to", "Other"}}}}}),
         "needs a condition or an exit time"},
        {with_state({{"name", "S"}, {"transitions", {{{"to", "Nowhere"}, {"exit_time", 1}}}}}),
         "transitions[0].to: unknown state \"Nowhere\""},
        {with_state({{"name", "S"}, {"clip", "missing"}}), "states[0].clip: unknown clip \"missing\""},
        {with_state({{"name", "S"}, {"clip", "anim/clips/none.json"}}),
         "cannot load clip \"anim/clips/none.json\""},
        {with_state({{"name", "S"}, {"clip", "c"}, {"sped", 2}}), "states[0].sped: unknown field"},
        {with_state({{"name", "S"},
                     {"blend", {{"parameter", "On"}, {"children", {{{"clip", "c"}, {"threshold", 0}}}}}}},
                    flag),
         "parameter \"On\" is not a float"},
        {with_state({{"name", "A.B"}}), "contain no '.'"},
        {{{"clips", {{"c", {{"length", 0}}}}}, {"layers", {{{"states", {{{"name", "S"}}}}}}}},
         "clips.c.length: a clip needs a length in seconds above 0 and up to 3600"},
        {{{"clips", {{"c", {{"length", 1}, {"events", {{{"time", 1.5}, {"method", "M"}}}}}}}},
          {"layers", {{{"states", {{{"name", "S"}}}}}}}},
         "clips.c.events[0]: normalised time must lie in 0..1"},
        {{{"clips",
           {{"c",
             {{"length", 1}, {"pose", {{"J", {{"rotations", {{{"time", 2}, {"euler", {0, 0, 0}}}}}}}}}}}}},
          {"layers", {{{"states", {{{"name", "S"}}}}}}}},
         "clips.c.pose.J.rotations[0]: time 2.000000 lies outside the clip"},
        {{{"layers", {{{"states", json::array()}}}}}, "layers[0].states: a layer needs at least one state"},
        {{{"layers",
           {{{"states", {{{"name", "S"}}}},
             {"any_state_transitions", {{{"to", "S"}, {"exit_time", 0.5}}}}}}}},
         "cannot have an exit time"},
        // Two sub-state machines both hold an "Idle": the short name alone does not say which.
        {{{"layers",
           {{{"states",
              {{{"name", "X"}, {"transitions", {{{"to", "Idle"}, {"exit_time", 1}}}}},
               {{"name", "M1"}, {"states", {{{"name", "Idle"}}}}},
               {{"name", "M2"}, {"states", {{{"name", "Idle"}}}}}}}}}}},
         "state name \"Idle\" is ambiguous"},
        // Default states that lead back to their own machine have no state to enter.
        {{{"layers",
           {{{"default_state", "M"},
             {"states", {{{"name", "M"}, {"default_state", "M"}, {"states", {{{"name", "Idle"}}}}}}}}}}},
         "layers[0].states[0].default_state: the default states of sub-state machines form a cycle: \"M\" -> "
         "\"M\""},
        {{{"layers",
           {{{"states",
              {{{"name", "X"}, {"transitions", {{{"to", "A"}, {"exit_time", 1}}}}},
               {{"name", "A"}, {"default_state", "B"}, {"states", {{{"name", "Idle"}}}}},
               {{"name", "B"}, {"default_state", "A"}, {"states", {{{"name", "Walk"}}}}}}}}}}},
         "form a cycle: \"A\" -> \"B\" -> \"A\""},
        {{{"parameters", {{{"name", "P"}, {"type", "int"}, {"default", 3e9}}}},
          {"layers", {{{"states", {{{"name", "S"}}}}}}}},
         "parameters[0].default: expected an integer from -2147483648 to 2147483647"},
        {{{"layers", {{{"weight", 1e300}, {"states", {{{"name", "S"}}}}}}}},
         "layers[0].weight: expected a finite number within +-3.40282e+38, got 1e+300"},
    };
    for (const Case& k : cases) {
        std::string error;
        // EXPECT rather than ASSERT, so one failing case does not hide the ones after it; the
        // message tells which case it was.
        EXPECT_FALSE(AnimatorController::from_json(k.controller, "hero.json", error)) << k.message;
        EXPECT_NE(error.find(k.message), std::string::npos) << "got: " << error;
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // name is just the label passed to from_json; no file is read here.
        EXPECT_EQ(error.rfind("hero.json: ", 0), 0u) << "the file is named first: " << error;
    }
}

TEST_F(AnimTest, SceneFileFieldsBindTheController) {
    // Registration has to precede the loader's run, which looks up component types by the names in
    // the scene file.
    register_anim_types();
    TypeRegistry::add<AnimProbe>(); // receives the run clip's "FootStep" event
    SceneLoader loader(std::string(MH_SOURCE_DIR) + "/tests/fixtures/anim/scene.json", "Fixture", -1);
    loader.run();
    std::unique_ptr<Scene> loaded = loader.take_scene();
    ASSERT_TRUE(loaded);
    // SetUp begins only the fixture's own `scene`; this one comes from the loader and must be
    // begun here.
    loaded->begin();
    Animator* a = loaded->find("Hero")->get_component<Animator>();
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->controller_data());
    EXPECT_TRUE(a->apply_root_motion());
    EXPECT_FLOAT_EQ(a->speed(), 1.5f);
    EXPECT_TRUE(a->get_current_state_info(0).is_name("Grounded"));
    // The same file is one shared asset.
    std::string error;
    // Compares addresses, not contents, so a second parse of the file would fail. A failed load
    // gives null and fails too, since the controller was asserted above.
    EXPECT_EQ(a->controller_data(), AssetLibrary::load<AnimatorController>("anim/hero.json", error).get());
}

// Loading must not stop at the first problem: one run has to report both the controller that does
// not parse and the one that is not there.
TEST_F(AnimTest, SceneWithABadOrMissingControllerIsRefusedWithBothProblems) {
    register_anim_types();
    SceneLoader loader(std::string(MH_SOURCE_DIR) + "/tests/fixtures/anim/broken_scene.json", "Broken", -1);
    loader.run();
    EXPECT_FALSE(loader.take_scene());
    const std::string report = loader.report().text();
    EXPECT_NE(report.find("Bad"), std::string::npos) << report;
    // The parser's field path must survive into the scene report, so that the faulty transition
    // can be found from it.
    EXPECT_NE(report.find("layers[0].states[0].transitions[0].to: unknown state \"Run\""), std::string::npos)
        << report;
    EXPECT_NE(report.find("Missing"), std::string::npos) << report;
    EXPECT_NE(report.find("nowhere.json"), std::string::npos) << report;
}

TEST_F(AnimTest, AnEventNoComponentOfTheObjectReceivesIsALoadError) {
    register_anim_types();
    TypeRegistry::add<AnimProbe>();
    TempDir dir;
    // Only the scene lives in the temporary folder; "anim/hero.json" still resolves against the
    // asset root. Both objects play the same controller and differ only in the probe, whose
    // described "FootStep" method receives the event.
    write_bytes(dir / "scene.json", R"({"objects": [
        {"name": "Silent", "components": [{"type": "Animator", "controller": {"asset": "anim/hero.json"}}]},
        {"name": "Heard", "components": [{"type": "Animator", "controller": {"asset": "anim/hero.json"}},
                                         {"type": "AnimProbe"}]}]})");
    SceneLoader loader(dir / "scene.json", "Events", -1);
    loader.run();
    // One unheard event is enough to refuse the whole scene, although the other object is fine.
    EXPECT_FALSE(loader.take_scene());
    const std::string report = loader.report().text();
    EXPECT_NE(
        report.find("Silent: Animator.controller: event \"FootStep\" of clip \"run\" names no method of a "
                    "component of 'Silent'"),
        std::string::npos)
        << report;
    EXPECT_EQ(report.find("Heard"), std::string::npos) << "a received event is fine: " << report;
}

} // namespace
