// The executable's contract: arguments, exit codes, and bad content refused with a report.
#include "tests/support/RunGame.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
struct BadContent {
    const char* name;
    const char* scene;  // contents of scenes/Start.json
    std::vector<std::string> expected;  // each must appear in the output
};

const std::string k_crate = R"({"objects": [{"name": "Crate"}]})";

class BadContentTest : public ::testing::TestWithParam<BadContent> {};
}  // namespace

TEST_P(BadContentTest, IsRefusedWithExitTwoNamingFileObjectAndField) {
    const BadContent& c = GetParam();
    ContentDir dir(c.name);
    dir.write("templates/Crate.json", k_crate);
    dir.write("scenes/Start.json", c.scene);
    const GameRun run = run_game({"--headless", "--frames", "3", "--assets", dir.path().string(), "--data-dir",
                                  (dir.path() / "data").string()});
    EXPECT_EQ(run.exit_code, 2) << run.output;
    const std::string file = (dir.path() / "scenes" / "Start.json").string();
    EXPECT_NE(run.output.find(file), std::string::npos) << run.output;
    for (const std::string& e : c.expected) EXPECT_NE(run.output.find(e), std::string::npos) << "missing: " << e << "\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadContentTest,
    ::testing::Values(
        BadContent{"malformed", "{\"objects\": [\n {\"name\": \"A\" \"tag\": 1}\n]}", {"malformed JSON at line 2"}},
        BadContent{"unknown_type",
                   R"({"objects": [{"name": "Root", "children": [{"name": "Child", "components": [{"type": "Nope"}]}]}]})",
                   {"Root/Child: components[0]: unknown component type \"Nope\""}},
        BadContent{"unknown_field",
                   R"({"objects": [{"name": "Wheel", "components": [{"type": "Spinner", "speedy": 3}]}]})",
                   {"Wheel: Spinner.speedy: unknown field of Spinner"}},
        BadContent{"mistyped_field",
                   R"({"objects": [{"name": "Wheel", "components": [{"type": "Spinner", "degrees_per_second": "fast"}]}]})",
                   {"Wheel: Spinner.degrees_per_second: expected a number, got string"}},
        BadContent{"dangling_reference",
                   R"({"objects": [{"name": "Spawn", "components": [{"type": "TemplateSpawner", "prefab": {"ref": "ghost"}}]}]})",
                   {"Spawn: TemplateSpawner.prefab: dangling reference \"ghost\""}},
        BadContent{"missing_template",
                   R"({"objects": [{"name": "Spawn", "components": [{"type": "TemplateSpawner", "prefab": {"template": "Ghost"}}]}]})",
                   {"Spawn: TemplateSpawner.prefab: missing template \"Ghost\""}},
        BadContent{"several_at_once",
                   R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}, {"name": "B", "layer": 40}]})",
                   {"A: components[0]: unknown component type", "B: layer: expected a layer name (Default (0)) or an integer 0-31, got 40"}}),
    [](const ::testing::TestParamInfo<BadContent>& param_info) { return std::string(param_info.param.name); });

TEST(CommandLine, MissingSceneIsRefusedWithExitTwo) {
    ContentDir dir("missing_scene");
    dir.write("scenes/Start.json", R"({"objects": []})");
    const GameRun run = run_game({"--headless", "--assets", dir.path().string(), "--data-dir",
                                  (dir.path() / "data").string(), "--scene", "Nowhere"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.output.find("missing scene \"Nowhere\""), std::string::npos) << run.output;
}

TEST(CommandLine, BadArgumentsPrintTheUsageAndExitTwo) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--frames", "ten"}, {"--frames"}, {"--seconds", "-1"}, {"--level", "x"}, {"stray"}}) {
        const GameRun run = run_game(args);
        EXPECT_EQ(run.exit_code, 2) << args[0];
        EXPECT_NE(run.output.find("usage: monsterhero"), std::string::npos) << run.output;
    }
    const GameRun help = run_game({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.output.find("--script FILE"), std::string::npos);
}

TEST(CommandLine, AHeadlessRunOfTheRealContentEndsCleanly) {
    const std::string data = (std::filesystem::temp_directory_path() / ("mh_e2e_run_" + std::to_string(getpid()))).string();
    const GameRun run = run_game({"--headless", "--frames", "120", "--assets",
                                  (std::filesystem::path(MH_SOURCE_DIR) / "assets").string(), "--data-dir", data});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("monsterhero ended after 120 frames"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("(headless)"), std::string::npos);
    EXPECT_EQ(run.output.find("renderer:"), std::string::npos) << "a headless run opens no window";
    EXPECT_EQ(run.output.find("audio device"), std::string::npos) << "nor an audio device";
    std::filesystem::remove_all(data);
}
