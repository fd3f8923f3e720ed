// The executable's contract: arguments, exit codes, and bad content refused with a report.
#include "tests/support/RunGame.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
// One row of the bad-content table. `name` both names the ContentDir and becomes the test's
// suffix, so it must be unique in the table and hold letters, digits and underscores.
struct BadContent {
    const char* name;
    const char* scene;                 // contents of scenes/Start.json
    std::vector<std::string> expected; // each must appear in the output
};

// A well-formed template written for every row, so the refusal comes from the scene. It is also
// the sole template in the folder, which is why a reference to "Ghost" finds nothing.
const std::string k_crate = R"({"objects": [{"name": "Crate"}]})";

class BadContentTest : public ::testing::TestWithParam<BadContent> {};
} // namespace

// Writes the row's scene into a fresh content folder, runs the game on it and searches the
// combined output. The expected texts are looked up independently, so their order in the report is
// not checked.
TEST_P(BadContentTest, IsRefusedWithExitTwoNamingFileObjectAndField) {
    const BadContent& c = GetParam();
    ContentDir dir(c.name);
    dir.write("templates/Crate.json", k_crate);
    dir.write("scenes/Start.json", c.scene);
    // The small frame count bounds the run: content accepted by mistake ends after 3 frames and
    // fails on the exit code instead of playing on.
    const GameRun run = run_game({"--headless", "--frames", "3", "--assets", dir.path().string(),
                                  "--data-dir", (dir.path() / "data").string()});
    EXPECT_EQ(run.exit_code, 2) << run.output;
    // The report must carry this exact path, spelled as it follows from the folder given to
    // `--assets`.
    const std::string file = (dir.path() / "scenes" / "Start.json").string();
    EXPECT_NE(run.output.find(file), std::string::npos) << run.output;
    for (const std::string& e : c.expected)
        EXPECT_NE(run.output.find(e), std::string::npos) << "missing: " << e << "\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadContentTest,
    ::testing::Values(
        BadContent{
            "malformed", "{\"objects\": [\n {\"name\": \"A\" \"tag\": 1}\n]}", {"malformed JSON at line 2"}},
        BadContent{
            "unknown_type",
            R"({"objects": [{"name": "Root", "children": [{"name": "Child", "components": [{"type": "Nope"}]}]}]})",
            {"Root/Child: components[0]: unknown component type \"Nope\""}},
        BadContent{"unknown_field",
                   R"({"objects": [{"name": "Wheel", "components": [{"type": "Spinner", "speedy": 3}]}]})",
                   {"Wheel: Spinner.speedy: unknown field of Spinner"}},
        BadContent{
            "mistyped_field",
            R"({"objects": [{"name": "Wheel", "components": [{"type": "Spinner", "degrees_per_second": "fast"}]}]})",
            {"Wheel: Spinner.degrees_per_second: expected a number, got string"}},
        BadContent{
            "dangling_reference",
            R"({"objects": [{"name": "Spawn", "components": [{"type": "TemplateSpawner", "prefab": {"ref": "ghost"}}]}]})",
            {"Spawn: TemplateSpawner.prefab: dangling reference \"ghost\""}},
        BadContent{
            "missing_template",
            R"({"objects": [{"name": "Spawn", "components": [{"type": "TemplateSpawner", "prefab": {"template": "Ghost"}}]}]})",
            {"Spawn: TemplateSpawner.prefab: missing template \"Ghost\""}},
        BadContent{
            "several_at_once",
            R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}, {"name": "B", "layer": 40}]})",
            {"A: components[0]: unknown component type",
             "B: layer: expected a layer name (Default (0)) or an integer 0-31, got 40"}}),
    [](const ::testing::TestParamInfo<BadContent>& param_info) {
        // GoogleTest would otherwise number the rows; with the name, a failing case can be read
        // and filtered directly.
        return std::string(param_info.param.name);
    });

TEST(CommandLine, MissingSceneIsRefusedWithExitTwo) {
    ContentDir dir("missing_scene");
    // A valid, empty Start scene keeps the folder itself acceptable, so the complaint can only be
    // about the scene asked for by name.
    dir.write("scenes/Start.json", R"({"objects": []})");
    const GameRun run = run_game({"--headless", "--assets", dir.path().string(), "--data-dir",
                                  (dir.path() / "data").string(), "--scene", "Nowhere"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.output.find("missing scene \"Nowhere\""), std::string::npos) << run.output;
}

TEST(CommandLine, BadArgumentsPrintTheUsageAndExitTwo) {
    // In order: an unknown option, a value that is no number, an option with its value missing, a
    // negative duration, a level that is no number, and a word that belongs to no option. No
    // content folder is passed, since the arguments alone must decide the outcome.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--bogus"},
                                                                                      {"--frames", "ten"},
                                                                                      {"--frames"},
                                                                                      {"--seconds", "-1"},
                                                                                      {"--level", "x"},
                                                                                      {"stray"}}) {
        const GameRun run = run_game(args);
        EXPECT_EQ(run.exit_code, 2) << args[0];
        EXPECT_NE(run.output.find("usage: monsterhero"), std::string::npos) << run.output;
    }
    // Asking for help is no error: it exits 0, where the same kind of text after a bad argument
    // comes with 2.
    const GameRun help = run_game({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.output.find("--script FILE"), std::string::npos);
}

TEST(CommandLine, AHeadlessRunOfTheRealContentEndsCleanly) {
    // The process id keeps test processes running at the same time out of each other's data
    // folder.
    const std::string data =
        (std::filesystem::temp_directory_path() / ("mh_e2e_run_" + std::to_string(getpid()))).string();
    const GameRun run =
        run_game({"--headless", "--frames", "120", "--assets",
                  (std::filesystem::path(MH_SOURCE_DIR) / "assets").string(), "--data-dir", data});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("monsterhero ended after 120 frames"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("(headless)"), std::string::npos);
    // These two texts must be absent, so rewording either log line in the game would let the
    // checks pass without testing anything.
    EXPECT_EQ(run.output.find("renderer:"), std::string::npos) << "a headless run opens no window";
    EXPECT_EQ(run.output.find("audio device"), std::string::npos) << "nor an audio device";
    // Reached even when a check above failed, because EXPECT macros record the failure and carry
    // on.
    std::filesystem::remove_all(data);
}

namespace {
// One row of the refusal table. Here the content is good and the arguments or the script are at
// fault. Besides the two placeholders named below, "{scene file}" stands for the path of
// Extra.json.
struct Refusal {
    const char* name;
    std::vector<std::string> args; // "{dir}" is the content folder, "{script}" a script written there
    std::string script;            // contents of the script, when one is given
    int exit_code;
    std::vector<std::string> expected; // each must appear in the output
};

class RefusalTest : public ::testing::TestWithParam<Refusal> {};
} // namespace

TEST_P(RefusalTest, SaysWhatIsWrongWithTheRightExitCode) {
    const Refusal& c = GetParam();
    ContentDir dir(std::string("refusal_") + c.name);
    // Crate carries a Spinner so that script rows have a real object and field to address. The
    // other scene, Extra, exists as a file but is not in the scene list, which the "scene_number"
    // row expects to hold Start alone.
    dir.write("scenes/Start.json",
              R"({"objects": [{"name": "Crate", "components": [{"type": "Spinner"}]}]})");
    dir.write("scenes/Extra.json", R"({"objects": []})");
    // Written for every row, even with empty contents; it matters only to rows that pass
    // "{script}".
    dir.write("script.txt", c.script);
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     "30",
                                     "--assets",
                                     dir.path().string(),
                                     "--data-dir",
                                     (dir.path() / "data").string()};
    // The table is built before the folder exists, so paths are filled in here. Each argument is
    // copied because it may be replaced, and a placeholder counts only when it is the whole
    // argument.
    for (std::string a : c.args) {
        if (a == "{dir}") a = dir.path().string();
        if (a == "{script}") a = (dir.path() / "script.txt").string();
        if (a == "{scene file}") a = (dir.path() / "scenes" / "Extra.json").string();
        args.push_back(a);
    }
    const GameRun run = run_game(args);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    for (const std::string& e : c.expected)
        EXPECT_NE(run.output.find(e), std::string::npos) << "missing: " << e << "\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusalTest,
    ::testing::Values(
        Refusal{"script_directory", {"--script", "{dir}"}, "", 2, {"is a directory", "usage: monsterhero"}},
        Refusal{"level_unknown",
                {"--level", "10"},
                "",
                2,
                {"--level needs a level index the game knows (0-9), not 10"}},
        Refusal{"scene_number",
                {"--scene", "99"},
                "",
                2,
                {"scene number \"99\" is not in the scene list, which has 1 scene: 0 \"Start\""}},
        Refusal{"scene_path",
                {"--scene", "{scene file}"},
                "",
                2,
                {"this file is not a scene of the scene list", "give its name: --scene \"Extra\""}},
        Refusal{"frame_time", {"--frame-time", "0"}, "", 2, {"--frame-time needs seconds above 0"}},
        Refusal{"difficulty",
                {"--difficulty", "brutal"},
                "",
                2,
                {"--difficulty needs easy, normal or hard, not \"brutal\""}},
        Refusal{"checksum_every",
                {"--checksum-every", "0"},
                "",
                2,
                {"--checksum-every needs a whole number of frames >= 1"}},
        Refusal{
            "replay_with_scene", {"--replay", "x.rec", "--scene", "1"}, "", 2, {"--replay takes the scene"}},
        Refusal{
            "replay_missing", {"--replay", "no-such.rec"}, "", 2, {"no-such.rec: cannot open the recording"}},
        Refusal{"unknown_argument_binary", {"--\x01\xfe"}, "", 2, {"unknown argument \"--\\x01\\xfe\""}},
        // Script problems seen before the run: exit 2, with the line.
        Refusal{"script_nan_axis",
                {"--script", "{script}"},
                "# walk\n1 axis Vertical nan\n",
                2,
                {"script.txt: line 2: axis value \"nan\" is not a number"}},
        Refusal{"script_unknown_field",
                {"--script", "{script}"},
                "frame 2 set Crate Spinner.speed 3\n",
                2,
                {"line 1: Spinner has no field \"speed\""}},
        Refusal{"script_open_quote",
                {"--script", "{script}"},
                "frame 2 log \"unfinished\n",
                2,
                {"line 1: a quoted word is not closed"}},
        // Met during the run: exit 1, naming the line, what was expected and what was found.
        Refusal{"script_missing_object",
                {"--script", "{script}"},
                "frame 2 set Barrel Spinner.degrees_per_second 3\n",
                1,
                {"error: script line 1: no object \"Barrel\" in scene \"Start\""}},
        Refusal{"script_expectation",
                {"--script", "{script}"},
                "frame 2 set Crate Spinner.degrees_per_second 45\nframe 3 expect-field Crate "
                "Spinner.degrees_per_second 90\n"
                "frame 4 quit\n",
                1,
                {"error: script line 2: expected Spinner.degrees_per_second of \"Crate\" to be 90.0, found "
                 "45.0"}}),
    [](const ::testing::TestParamInfo<Refusal>& param_info) { return std::string(param_info.param.name); });

// Pins the layout of the listing as well as its content: the fields must follow the type's line
// directly, in this order and with this indentation.
TEST(CommandLine, ListTypesShowsEachTypeWithItsFieldsAndMethods) {
    const GameRun run = run_game({"--list-types"});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("TemplateSpawner\n  field  prefab: template\n  field  interval: float\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  method Spawn()\n"), std::string::npos);
    // The newline ends the match at the end of the name, so a longer type name that merely starts
    // the same way does not satisfy it.
    EXPECT_NE(run.output.find("GameManager\n"), std::string::npos) << "the game's own types too";
    EXPECT_NE(run.output.find("statics\n"), std::string::npos);
    EXPECT_NE(run.output.find("  GamePlay.EnemyCount\n"), std::string::npos);
}
