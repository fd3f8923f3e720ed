// End to end: the game executable plays the gameplay scene from a script (start gate, pause,
// resume, the goal, next level), and what it leaves in its data folder is checked afterwards.
#include "flow/Progress.h"
#include "platform/app/Log.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
/// A copy of the shipped content (links out of a content folder are refused), with a test button in the
/// gameplay scene that destroys an enemy per tap and a goal of two.
fs::path content_with_test_aid(const fs::path& root) {
    const fs::path shipped = fs::path(MH_SOURCE_DIR) / "assets";
    const fs::path content = root / "content";
    fs::create_directories(content / "scenes");
    for (const auto& entry : fs::directory_iterator(shipped)) {
        if (entry.path().filename() != "scenes")
            fs::copy(entry.path(), content / entry.path().filename(), fs::copy_options::recursive);
    }
    for (const auto& entry : fs::directory_iterator(shipped / "scenes")) {
        if (entry.path().filename() != "Gameplay 1.json")
            fs::copy(entry.path(), content / "scenes" / entry.path().filename());
    }
    nlohmann::json scene = nlohmann::json::parse(read_bytes(shipped / "scenes" / "Gameplay 1.json"));
    scene["objects"].push_back(nlohmann::json::parse(
        R"({"name": "TestAid", "id": "aid", "components": [{"type": "GoalTestAid", "goal": 2}]})"));
    for (auto& o : scene["objects"]) {
        if (o["name"] == "Canvas") {
            o["children"].push_back(
                nlohmann::json::parse(R"({"name": "TestKill", "components": [{"type": "UiRect"},
                {"type": "Button", "bindings": [{"target": {"ref": "aid"}, "method": "AddKill"}]}]})"));
        }
    }
    std::ofstream(content / "scenes" / "Gameplay 1.json") << scene.dump(1);
    return content;
}

} // namespace

TEST(ScriptedLevelRun, StartPauseResumeWinNext) {
    TempDir scratch;
    const fs::path data = scratch.path() / "data";
    const fs::path content = content_with_test_aid(scratch.path());

    Log::set_echo(false);
    fs::create_directories(data);
    ASSERT_TRUE(Prefs::open(data));
    Prefs::set_int(Progress::k_open_levels, 2); // two buttons open; level index 1 is the highest
    Prefs::close();

    const fs::path script = scratch.path() / "run.script";
    std::ofstream(script) << "at 0.6 tap PlayButton\n"
                             "+0.5 tap PauseButton\n"
                             "+0.5 tap PausedResume\n"
                             "+0.5 tap TestKill\n"
                             "+0.1 tap TestKill\n"
                             "+4.1 expect-object SuccessPanel\n"
                             "+0.1 tap SuccessNext\n"
                             "+0.2 expect-scene \"Gameplay 1\"\n"
                             "+1.0 quit\n";
    const GameRun run = run_game({"--headless", "--data-dir", data.string(), "--assets", content.string(),
                                  "--scene", "Gameplay 1", "--seconds", "60", "--script", script.string()});
    ASSERT_EQ(run.exit_code, 0) << run.output;

    ASSERT_TRUE(Prefs::open(data));
    EXPECT_EQ(Prefs::get_int(Progress::k_open_levels), 3) << "winning the highest open level opens the next";
    EXPECT_EQ(Prefs::get_int(Progress::k_level_open), 2) << "the gameplay scene's number";
    EXPECT_EQ(Prefs::get_int(Progress::k_stored_to_load), 1) << "the run quit from inside a level";
    Prefs::reset();

    // The log holds the run's steps in order, the Cash line written when the dialog opened.
    std::vector<std::string> lines;
    std::istringstream log(read_bytes(data / "monsterhero.log"));
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    const std::vector<std::string> want = {"tap PlayButton",   "tap PauseButton",
                                           "tap PausedResume", "tap TestKill",
                                           "tap TestKill",     "\n0",
                                           "tap SuccessNext",  "quit"};
    std::size_t at = 0;
    for (const std::string& w : want) {
        const bool exact = w.starts_with("\n");
        const std::string text = exact ? w.substr(1) : w;
        while (at < lines.size() && !(exact ? lines[at] == text : lines[at].ends_with(text))) ++at;
        ASSERT_LT(at, lines.size()) << "missing, or out of order: " << text << "\n"
                                    << read_bytes(data / "monsterhero.log");
        ++at;
    }
}
