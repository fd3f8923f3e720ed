// Scripted play: the format's errors, and a run that taps, holds, presses and expects.
#include "platform/engine/ScriptRunner.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Tappable.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/engine/SceneInspector.h"
#include "platform/input/VirtualInput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <thread>

namespace {
class FakeButton : public Behaviour<FakeButton>, public Tappable {
  public:
    int taps = 0;
    bool takes_taps = true;
    // A refused tap returns false and leaves the count alone. The script treats that false as a
    // failed line, so a tap that does nothing cannot pass unnoticed.
    bool tap() override {
        if (!takes_taps) return false;
        ++taps;
        return true;
    }
};

// Records input as a component sees it from its own update. Frame numbers are kept instead of a
// plain count, so a test can tell a press seen in the right frame from one seen early, late or
// twice.
class Watcher : public Behaviour<Watcher> {
  public:
    std::vector<std::int64_t> jump_down_frames;
    std::vector<std::int64_t> back_frames;
    float last_axis = 0.0f;
    void update() override {
        if (VirtualInput::button_down("Jump")) jump_down_frames.push_back(Time::frame_count());
        if (VirtualInput::back_pressed()) back_frames.push_back(Time::frame_count());
        // Overwritten in each update, so after a run it holds the value of the last frame played,
        // not the value at the moment the script set the axis.
        last_axis = VirtualInput::axis("Horizontal");
    }
};

// Runs scripts through a real Engine with the ScriptRunner added as a system, against a small
// scene called Menu: Canvas/Play takes the taps and Watcher notes the input.
class ScriptTest : public ::testing::Test {
  protected:
    // Tests also call this in mid-run to start over. It replaces the engine, the runner, the scene
    // and the components, so a pointer or reference taken from runner_, button_ or watcher_ before
    // the call must not be used after it.
    void SetUp() override {
        register_platform_statics();
        StaticRegistry::reset_all();
        Log::set_echo(false);
        engine_ = std::make_unique<Engine>();
        // The engine owns the runner; runner_ only borrows it and is valid until engine_ is reset
        // or replaced.
        runner_ = static_cast<ScriptRunner*>(&engine_->add_system(std::make_unique<ScriptRunner>()));
        Scene& s = SceneManager::start_scene(std::make_unique<Scene>("Menu"));
        GameObject& canvas = s.create_object("Canvas");
        button_ = &s.create_object("Play", &canvas.transform()).add_component<FakeButton>();
        watcher_ = &s.create_object("Watcher").add_component<Watcher>();
    }
    // The engine goes first, so the systems it owns are destroyed before the statics are put back
    // to their starting values.
    void TearDown() override {
        engine_.reset();
        StaticRegistry::reset_all();
    }
    // Plays at most n frames of 1/60 s and stops early once the script has asked to quit, so n is
    // an upper limit. The fixed step is what turns seconds in a script into frame numbers: 0.1 s
    // is frame 6.
    void run_frames(int n) {
        for (int i = 0; i < n && !runner_->quit_requested(); ++i) engine_->frame(1.0f / 60.0f);
    }
    std::unique_ptr<Engine> engine_;
    ScriptRunner* runner_ = nullptr;
    FakeButton* button_ = nullptr;
    Watcher* watcher_ = nullptr;
};
} // namespace

TEST(ScriptFormat, MalformedLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"at soon tap Play", "line 1: \"soon\" is not a moment"},
        {"# fine\n1 dance", "line 2: unknown action \"dance\""},
        {"1 tap", "line 1: \"tap\" needs 1 argument"},
        {"1 axis Horizontal", "line 1: \"axis\" needs 2 arguments"},
        {"1 axis Horizontal left", "line 1: axis value \"left\" is not a number"},
        {"at", "line 1: expected a moment"},
        {"frame 3", "line 1: expected an action"},
    };
    for (const Case& c : cases) {
        ScriptRunner r;
        std::string error;
        EXPECT_FALSE(r.load_text(c.text, error)) << c.text;
        // Matches a part of the message, so text around the expected words may change without
        // breaking the case.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

// Mixes the ways to name a moment: play seconds after "at", a frame number, and an offset with
// "+". The quit in frame 22 ends the run, well below the 100 frames allowed.
TEST_F(ScriptTest, ActionsRunAtTheirMomentsAndAreLogged) {
    std::string error;
    ASSERT_TRUE(runner_->load_text("at 0.1 tap Canvas/Play\n"
                                   "frame 10 press Jump\n"
                                   "+0.05 axis Horizontal -0.5\n"
                                   "frame 20 back\n"
                                   "frame 21 expect-object Watcher\n"
                                   "frame 22 quit\n",
                                   error))
        << error;
    Time::set_time_scale(0.0f); // a frozen game: the play clock still runs
    run_frames(100);
    EXPECT_TRUE(runner_->quit_requested());
    EXPECT_FALSE(runner_->failed());
    EXPECT_EQ(button_->taps, 1);
    // Watcher sees the press in frame 10 and in no other frame. A press that lasted longer and was
    // reported again would add a second entry.
    EXPECT_EQ(watcher_->jump_down_frames, (std::vector<std::int64_t>{10})) << "pressed in exactly one frame";
    EXPECT_FALSE(VirtualInput::button("Jump")) << "a press lets go in the next frame";
    // Unlike a press, an axis keeps its value: it was set before frame 20 and Watcher still reads
    // -0.5 in its last update.
    EXPECT_FLOAT_EQ(watcher_->last_axis, -0.5f);
    EXPECT_EQ(watcher_->back_frames, (std::vector<std::int64_t>{20}));
    // The two clocks side by side: with the time scale at 0 the game time stays 0.000 s, while six
    // frames of 1/60 s bring the play clock to the 0.1 s the line asked for.
    EXPECT_TRUE(Log::contains("script: [game 0.000 s, frame 6] tap Canvas/Play"));
}

// The texts fail for different reasons: no object of that name, an object that has nothing to tap,
// a scene that is not the running one, and a log line nobody wrote.
TEST_F(ScriptTest, AFailedLineFailsTheScript) {
    for (const char* text : {"frame 2 tap Nowhere", "frame 2 tap Watcher", "frame 2 expect-scene Other",
                             "frame 2 expect-log \"never written\""}) {
        ScriptRunner r;
        std::string error;
        ASSERT_TRUE(runner_->load_text(text, error));
        // Three frames are enough, as each text acts in frame 2.
        run_frames(3);
        EXPECT_TRUE(runner_->failed()) << text;
        // A fresh engine and runner for the next text. Frame numbers start again, so "frame 2" is
        // still ahead, and a failure left from the text before cannot satisfy the next check.
        SetUp();
    }
    // Set on the button made by the last SetUp call in the loop. The object exists and is tappable
    // here, so the refusal itself is what has to fail the line.
    button_->takes_taps = false;
    std::string error;
    ASSERT_TRUE(runner_->load_text("frame 2 tap Play", error));
    run_frames(3);
    EXPECT_TRUE(runner_->failed()) << "a button that takes no tap";
}

TEST_F(ScriptTest, NoLineRunsAfterAFailedOne) {
    // The tap in frame 2 fails; the tap in the same frame and the one after it never run.
    std::string error;
    ASSERT_TRUE(runner_->load_text("frame 2 tap Nowhere\n"
                                   "frame 2 tap Play\n"
                                   "frame 4 tap Play\n",
                                   error))
        << error;
    // Runs past frame 4, so the zero taps below come from the script having stopped and not from
    // the run ending before the last line was due.
    run_frames(6);
    EXPECT_TRUE(runner_->failed());
    EXPECT_EQ(button_->taps, 0);
    EXPECT_TRUE(Log::contains("error: script line 1: no active object \"Nowhere\" to tap"));
}

TEST_F(ScriptTest, ASceneThatNeverComesFailsItsWaitAfterTheLimit) {
    std::string error;
    // The first line sets the limit for the scene wait that follows. The second uses a scene name
    // as its moment: the tap is due once Elsewhere is running, which never happens here.
    ASSERT_TRUE(runner_->load_text("frame 2 scene-wait 0.2\n"
                                   "scene Elsewhere tap Play\n",
                                   error))
        << error;
    // Real time, not frames: the wait is not over after many quick frames...
    run_frames(30);
    // Thirty frames are 0.5 s on the play clock, already beyond the 0.2 s limit, so a wait
    // measured in play time would have failed by now. The check relies on those frames taking less
    // than 0.2 s of real time.
    EXPECT_FALSE(runner_->failed());
    // ... but once 0.2 s have really passed.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    // The sleep alone changes nothing: the runner notices that the limit has passed when the
    // engine plays its next frame.
    run_frames(1);
    EXPECT_TRUE(runner_->failed());
    EXPECT_EQ(button_->taps, 0);
    EXPECT_TRUE(Log::contains("error: script line 2: the scene \"Elsewhere\" did not come within 0.2 s "
                              "(running \"Menu\")"));

    // A scene that does come in time is waited for as before.
    SetUp();
    // Menu is already the running scene, so the wait is over at once and the tap lands within two
    // frames. runner_ and button_ are the new ones from the SetUp call above.
    ASSERT_TRUE(runner_->load_text("scene Menu tap Play\n", error)) << error;
    run_frames(2);
    EXPECT_FALSE(runner_->failed());
    EXPECT_EQ(button_->taps, 1);

    // A limit has to be a number above 0, so zero, a negative number and a word are each refused
    // at load, before a frame is played.
    for (const char* bad : {"1 scene-wait 0", "1 scene-wait -3", "1 scene-wait soon"}) {
        EXPECT_FALSE(runner_->load_text(bad, error)) << bad;
        EXPECT_NE(error.find("scene-wait needs seconds above 0"), std::string::npos) << error;
    }
}

// [Looking inside components] call, set, expect-*, static, spawn and dump on a small scene.
namespace {
// A component with one field for each kind of value the scripts read and write, and one method for
// each kind of argument they pass. Its default values are part of the tests: the dump and several
// expectations name them.
class Probe : public Behaviour<Probe> {
  public:
    int count = 0;
    // The tolerance cases lean on this default: 1.5 is within 0.2 of 1.4 but not within 0.05.
    // Scale with 2 turns it into 3.
    float speed = 1.5f;
    bool armed = false;
    std::string label = "idle";
    Vec3 offset{0.0f};
    // Held as a quaternion with w first, but scripts and dumps use Euler angles in degrees: this
    // identity is dumped as 0,0,0, and a turn set to 0,-90,0 matches 0,270,0.
    Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    // Unset by default, which expect-field reports as null and which makes Fail end early. A
    // script sets it by object name, and it reads back as a "ref" holding the object's path.
    Ref<GameObject> target;
    std::vector<int> steps;
    // Left out of describe, so neither a script nor the dump can see it. The Aim case therefore
    // shows that the call went through, not what was stored.
    GameObject* aimed = nullptr;

    void Add(int n) { count += n; }
    void Scale(float f) { speed *= f; }
    void Arm() { armed = true; }
    void Rename(std::string s) { label = std::move(s); }
    void Aim(Ref<GameObject> g) { aimed = g.try_get(); }
    void Fail() { target->name(); } // a required reference that is not set

    // Shared by all probes and not tied to a scene, so a new scene does not clear it; SetUp and
    // TearDown set it to 0 by hand.
    static inline int total = 0;

    // The names given here are the ones scripts use after "Probe.". Renaming a string breaks the
    // scripts and the expected dump below, while renaming just the C++ member does not.
    static void describe(Describe<Probe>& d) {
        d.field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("armed", &Probe::armed)
            .field("label", &Probe::label)
            .field("offset", &Probe::offset)
            .field("turn", &Probe::turn)
            .field("target", &Probe::target)
            .field("steps", &Probe::steps)
            .method("Add", &Probe::Add)
            .method("Scale", &Probe::Scale)
            .method("Arm", &Probe::Arm)
            .method("Rename", &Probe::Rename)
            .method("Aim", &Probe::Aim)
            .method("Fail", &Probe::Fail);
    }
};

// Runs scripts against a scene called Yard with one object for each state that matters: Shed/Box
// with a live Probe, Hidden inactive, and Other with a disabled Probe. The content folder is a
// temporary one holding a single template.
class InspectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        // run() collects errors from the recent log lines, so lines left by an earlier case have
        // to go first or they would count against the next script.
        Log::clear_recent();
        Time::reset();
        SceneManager::reset();
        TemplateLibrary::clear();
        VirtualInput::reset();
        TypeRegistry::add<Probe>();
        // Registered by address, so a script reads the value the variable has when the line runs:
        // a test may change it after SetUp.
        StaticRegistry::add("Probe.total", &Probe::total);
        Probe::total = 0;
        AssetLibrary::set_root(content_.path());
        // The folder must exist before the template is opened for writing. The stream is a
        // temporary, so the file is closed and complete at the end of its statement, before a
        // script can load it. Its count of 7 differs from the default 0, which shows that a
        // spawned crate took its values from the template.
        std::filesystem::create_directories(content_ / "templates");
        std::ofstream(content_ / "templates" / "Crate.json")
            << R"({"objects": [{"name": "Crate", "components": [{"type": "Probe", "count": 7}]}]})";
        engine_ = std::make_unique<Engine>();
        runner_ = static_cast<ScriptRunner*>(&engine_->add_system(std::make_unique<ScriptRunner>()));
        Scene& s = SceneManager::start_scene(std::make_unique<Scene>("Yard"));
        GameObject& shed = s.create_object("Shed");
        box_ = &s.create_object("Box", &shed.transform()).add_component<Probe>();
        // Three different coordinates, so an expectation or a dump that mixed up the axes would
        // not match.
        box_->transform().set_position(Vec3(1.0f, 2.0f, 3.0f));
        s.create_object("Hidden").set_active(false);
        // Disabled on an active object, so expect-count Probe finds 1 and not 2, while the dump
        // still lists the component.
        s.create_object("Other").add_component<Probe>().set_enabled(false);
    }
    void TearDown() override {
        engine_.reset();
        SceneManager::reset();
        TemplateLibrary::clear();
        Probe::total = 0;
    }
    /// Loads and runs the script for 10 frames; the error lines it logged.
    std::string run(const std::string& script) {
        std::string error;
        EXPECT_TRUE(runner_->load_text(script, error)) << script << " -> " << error;
        // Always plays ten frames, unlike run_frames, which stops at a quit. The latest moment
        // used by the scripts here is frame 4, so a new script must stay within frame 10 to be run
        // at all.
        for (int i = 0; i < 10; ++i) engine_->frame(1.0f / 60.0f);
        std::string errors;
        for (std::string_view line : Log::recent()) {
            // Picks out script errors only. A warning, such as the one for a missing reference, is
            // not collected, so an empty result means that no line of the script failed.
            if (line.find("error: script line") != std::string::npos) (errors += line) += "\n";
        }
        return errors;
    }
    // Made once per test and kept when a test calls TearDown and SetUp between cases; SetUp then
    // writes the same template again.
    TempDir content_;
    std::unique_ptr<Engine> engine_;
    ScriptRunner* runner_ = nullptr;
    Probe* box_ = nullptr;
};
} // namespace

TEST_F(InspectTest, EachActionPassesOrFailsWithWhatItExpectedAndFound) {
    struct Case {
        const char* script;
        // The text is matched as part of the logged error lines, so it can leave out the "error:"
        // in front.
        const char* error; // nullptr: the script passes
    } cases[] = {
        // call: every argument kind, and the failures met during the run.
        {"frame 2 call Shed/Box Probe.Add 3\nframe 3 expect-field Box Probe.count 3", nullptr},
        {"frame 2 call Box Probe.Scale 2\nframe 3 expect-field Box Probe.speed 3", nullptr},
        {"frame 2 call Box Probe.Arm\nframe 3 expect-field Box Probe.armed true", nullptr},
        {"frame 2 call Box Probe.Rename \"on guard\"\nframe 3 expect-field Box Probe.label \"on guard\"",
         nullptr},
        {"frame 2 call Box Probe.Aim Hidden\nframe 3 expect-field Box Probe.count 0", nullptr},
        {"frame 2 call Box Probe.Aim Nowhere", "script line 1: Probe.Aim: no object \"Nowhere\" to pass"},
        {"frame 2 call Crate Probe.Add 1", "script line 1: no object \"Crate\" in scene \"Yard\""},
        {"frame 2 call Shed Probe.Add 1", "script line 1: object \"Shed\" has no Probe"},
        // set and expect-field, each kind; references by name come back as paths.
        {"frame 2 set Box Probe.offset 1,-2,0.5\nframe 3 expect-field Box Probe.offset 1,-2,0.5", nullptr},
        {"frame 2 set Box Probe.turn 0,-90,0\nframe 3 expect-field Box Probe.turn 0,270,0 0.001", nullptr},
        {"frame 2 set Box Probe.target Hidden\nframe 3 expect-field Box Probe.target Hidden", nullptr},
        {"frame 2 set Box Probe.steps [1,2,3]\nframe 3 expect-field Box Probe.steps [1,2,3]", nullptr},
        {"frame 2 set Box Probe.speed 0.1\nframe 3 expect-field Box Probe.speed 0.1", nullptr},
        {"frame 2 set Box Probe.target Nowhere",
         "script line 1: Probe.target: dangling reference \"Nowhere\""},
        {"frame 2 set Box Probe.count 5\nframe 3 expect-field Box Probe.count 4",
         "script line 2: expected Probe.count of \"Shed/Box\" to be 4, found 5"},
        {"frame 2 expect-field Box Probe.speed 1.4 0.2", nullptr},
        {"frame 2 expect-field Box Probe.speed 1.4 0.05",
         "script line 1: expected Probe.speed of \"Shed/Box\" to be 1.4 within 0.05, found 1.5"},
        {"frame 2 expect-field Box Probe.target Shed",
         "script line 1: expected Probe.target of \"Shed/Box\" to be {\"ref\":\"Shed\"}, found null"},
        // positions, activity, counts.
        {"frame 2 expect-position Shed/Box 1 2 3.05 0.1", nullptr},
        {"frame 2 expect-position Box 1 2 4 0.5", "script line 1: expected \"Shed/Box\" within 0.5 m of "
                                                  "(1.000, 2.000, 4.000), found (1.000, 2.000, 3.000)"},
        {"frame 2 expect-active Hidden false\nframe 2 expect-active Shed/Box true", nullptr},
        {"frame 2 expect-active Hidden true",
         "script line 1: expected \"Hidden\" to be active, found it inactive"},
        {"frame 2 expect-active Nowhere true", "script line 1: no object \"Nowhere\""},
        {"frame 2 expect-count Probe 1", nullptr}, // the disabled one does not count
        {"frame 2 expect-count Probe 2", "script line 1: expected 2 live Probe, found 1"},
        // statics.
        {"frame 2 static Probe.total\nframe 2 expect-static Probe.total 0", nullptr},
        {"frame 2 expect-static Probe.total 2", "script line 1: expected Probe.total to be 2, found 0"},
        // spawn: a template into the running scene, under a parent.
        {"frame 2 spawn Crate 5 0 -1 Shed\nframe 4 expect-position Shed/Crate(Clone) 5 0 -1 0.001\n"
         "frame 4 expect-field Crate(Clone) Probe.count 7\nframe 4 expect-count Probe 2",
         nullptr},
        {"frame 2 spawn Crate 0 0 0 Nowhere", "script line 1: no object \"Nowhere\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string errors = run(c.script);
        if (c.error) {
            EXPECT_TRUE(runner_->failed());
            EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
        } else {
            EXPECT_FALSE(runner_->failed()) << errors;
        }
        // Rebuilds Yard so that no case sees what another changed: a count of 3 left by the first
        // case would break the Aim case, which expects 0.
        TearDown();
        SetUp();
    }
}

// A call that meets an unset reference is cut short and logged as a warning, which run() does not
// collect, so the result is empty. The next line still runs and brings count from 0 to 2.
TEST_F(InspectTest, ACallEndedByAMissingReferenceWarnsAndTheScriptGoesOn) {
    EXPECT_EQ(run("frame 2 call Box Probe.Fail\nframe 3 call Box Probe.Add 2"), "");
    EXPECT_EQ(box_->count, 2);
    EXPECT_TRUE(Log::contains("warning: MissingReference in Probe.Fail on 'Shed/Box': reference not set"));
}

TEST_F(InspectTest, StaticsAreReadIntoTheLog) {
    // Set after SetUp has zeroed it and before the script runs, so the 12 in the log can only come
    // from reading the variable during the run.
    Probe::total = 12;
    run("frame 2 static Probe.total");
    EXPECT_TRUE(Log::contains("script: static Probe.total = 12"));
}

TEST_F(InspectTest, DumpWritesEveryObjectWithItsFields) {
    // The lookup also finds inactive objects. With the reference set, the dump has to write a path
    // where it would otherwise write null.
    box_->target = Ref<GameObject>(SceneInspector::find_object(*SceneManager::active_scene(), "Hidden"));
    const std::string file = (content_ / "state.json").string();
    EXPECT_EQ(run("frame 3 dump " + file), "");
    std::ifstream in(file);
    const nlohmann::json doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["scene"], "Yard");
    EXPECT_EQ(doc["frame"], 3);
    std::vector<std::string> paths;
    for (const auto& o : doc["objects"]) paths.push_back(o["path"]);
    // Inactive objects and those with disabled components are listed too, with a parent ahead of
    // its child. The indexes used below depend on this order: 1 is Shed/Box, 2 is Hidden and 3 is
    // Other.
    EXPECT_EQ(paths, (std::vector<std::string>{"Shed", "Shed/Box", "Hidden", "Other"}));
    const nlohmann::json& box = doc["objects"][1];
    EXPECT_EQ(box["position"], nlohmann::json::parse("[1, 2, 3]"));
    EXPECT_EQ(doc["objects"][2]["active"], false);
    EXPECT_EQ(box["components"][0]["type"], "Probe");
    // Compares the whole set of fields, so a field added to describe must be added here as well.
    // Numbers compare by value, so 0 and 0.0 are equal.
    EXPECT_EQ(box["components"][0]["fields"],
              nlohmann::json::parse(R"({"count": 0, "speed": 1.5, "armed": false,
        "label": "idle", "offset": [0, 0, 0], "turn": [0, 0, 0], "target": {"ref": "Hidden"}, "steps": []})"));
    EXPECT_EQ(doc["objects"][3]["components"][0]["enabled"], false);
}

// Uses the fixture for its registered type, its static and its template folder, which load_text
// checks names against. Object names are not checked at load, since a script may spawn the object
// first; a wrong one fails when its line runs.
TEST_F(InspectTest, NamesAndValuesThatCanBeCheckedBeforeTheRunAreRefusedAtLoad) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 call Box Nope.Add 1", "line 1: unknown component type \"Nope\""},
        {"1 call Box Probe.Explode", "line 1: Probe has no method \"Explode\""},
        {"1 call Box Probe.Arm now", "line 1: Probe.Arm takes no argument"},
        {"1 call Box Probe.Add three", "line 1: Probe.Add argument \"three\" is not a whole number"},
        {"1 call Box Probe.Scale nan", "line 1: Probe.Scale argument \"nan\" is not a finite number"},
        {"1 call Box Add", "line 1: \"Add\" is not TYPE.NAME"},
        {"1 set Box Probe.colour 1", "line 1: Probe has no field \"colour\""},
        {"1 set Box Probe.count 2.5", "line 1: value \"2.5\" is not a whole number (field count is int)"},
        {"1 set Box Probe.offset 1,2", "line 1: value \"1,2\" is not a vector x,y,z"},
        {"1 set Box Probe.armed yes", "line 1: value \"yes\" is not true or false"},
        {"1 set Box Probe.speed inf", "line 1: value \"inf\" is not a finite number"},
        {"1 set Box Probe.steps 1", "line 1: value \"1\" is not a JSON literal"},
        {"1 set Box Probe.steps [1,", "line 1: value \"[1,\" is not valid JSON"},
        {"1 set Box Probe.count", "line 1: \"set\" needs 3 arguments"},
        {"1 expect-field Box Probe.speed 1 -0.1", "line 1: tolerance \"-0.1\" is not a number >= 0"},
        {"1 expect-position Box 1 2 x 0.1", "line 1: coordinate \"x\" is not a number"},
        {"1 expect-active Box maybe", "line 1: expect-active needs true or false, not \"maybe\""},
        {"1 expect-count Ghost 1", "line 1: unknown component type \"Ghost\""},
        {"1 expect-count Probe -1", "line 1: count \"-1\" is not a whole number >= 0"},
        {"1 static Probe.totals", "line 1: unknown static \"Probe.totals\""},
        {"1 spawn Barrel 0 0 0", "line 1: unknown template \"Barrel\""},
        {"1 spawn Crate 0 nan 0", "line 1: coordinate \"nan\" is not a number"},
        {"1 dump", "line 1: \"dump\" needs 1 argument"},
        {"1 expect-active Box true false", "line 1: \"expect-active\" takes at most 2 arguments"},
        // Axis values and quotes (a hero's position must never become NaN through a script).
        {"1 axis Vertical nan", "line 1: axis value \"nan\" is not a number"},
        {"1 axis Vertical inf", "line 1: axis value \"inf\" is not a number"},
        {"# ok\n1 axis Vertical 1.5", "line 2: axis value \"1.5\" is outside -1..1"},
        {"1 axis Vertical -1.01", "line 1: axis value \"-1.01\" is outside -1..1"},
        {"1 log \"never closed", "line 1: a quoted word is not closed"},
        {"inf tap Play", "line 1: \"inf\" is not a moment"},
    };
    for (const Case& c : cases) {
        // The registries are global, so a runner that belongs to no engine can check names against
        // them.
        ScriptRunner r;
        std::string error;
        EXPECT_FALSE(r.load_text(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    ScriptRunner r;
    std::string error;
    // The ends of the axis range are allowed: -1 and 1 load, while the cases above refuse -1.01
    // and 1.5.
    EXPECT_TRUE(r.load_text("1 axis Vertical -1\n2 axis Vertical 1\n3 axis Vertical 0.25", error)) << error;
}

TEST(ScriptFormat, BinaryBytesAreQuotedAsAShortEscapedExcerpt) {
    std::string binary = "\x01\xff\x7f";
    for (int i = 0; i < 1000; ++i) binary += static_cast<char>(0x80 + i % 100);
    ScriptRunner r;
    std::string error;
    EXPECT_FALSE(r.load_text(binary, error));
    EXPECT_NE(error.find("line 1: \"\\x01\\xff\\x7f\\x80"), std::string::npos) << error;
    // Escaped in full, at four characters a byte, the text would take about 4000 characters;
    // staying below 300 shows that it is cut.
    EXPECT_LT(error.size(), 300u) << error;
    // Catches raw high bytes whether char is signed or not: they are either negative and below
    // 0x20, or above 0x7e. A line break in the message would fail as well.
    for (char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "raw byte " << static_cast<int>(ch);
}

TEST_F(InspectTest, UnprintableBytesInAScriptLineAreEchoedEscaped) {
    // A hex escape takes in all hex digits that follow it. Here the next letters are h and s,
    // which are not hex digits, so each escape stays a single byte; a word starting with a to f
    // would change it. The errors returned are ignored, as the second line is meant to fail.
    run("frame 2 log \"bell\x07here\"\nframe 3 expect-log \"no\x01such\"");
    // Frame 2 at 1/60 s a frame is 0.033 s of game time, as the time scale is not frozen here.
    EXPECT_TRUE(Log::contains("script: [game 0.033 s, frame 2] log bell\\x07here")) << "the echo of the line";
    EXPECT_TRUE(Log::contains("bell\\x07here")) << "and the logged text";
    EXPECT_TRUE(Log::contains("error: script line 2: expected the log line \"no\\x01such\""));
}
