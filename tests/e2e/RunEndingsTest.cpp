// How a run starts and ends from the command line: --level alone plays the level in the gameplay
// scene, a failed script line ends the run at once with exit 1 naming the line (no budget
// needed), and a `scene` wait that never comes fails after its limit instead of hanging.
#include "tests/support/RunGame.h"

#include <gtest/gtest.h>

namespace {
/// A content folder whose scene list is the game's three scenes, each a single crate.
struct ThreeScenes : ContentDir {
    explicit ThreeScenes(const std::string& tag) : ContentDir(tag) {
        write("scenes/index.json", R"({"scenes": ["Main Menu", "Level Selection", "Gameplay 1"]})");
        for (const char* scene : {"Main Menu", "Level Selection", "Gameplay 1"})
            write(std::string("scenes/") + scene + ".json", R"({"objects": [{"name": "Crate"}]})");
        write("script.txt", "");
    }
    GameRun run(const std::string& script, std::vector<std::string> extra = {}) const {
        write("script.txt", script);
        std::vector<std::string> args = {"--headless",
                                         "--assets",
                                         path().string(),
                                         "--data-dir",
                                         (path() / "data").string(),
                                         "--script",
                                         (path() / "script.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_game(args);
    }
};
} // namespace

TEST(RunEndings, LevelAloneStartsThatLevelInTheGameplayScene) {
    ThreeScenes dir("level_alone");
    const GameRun alone = dir.run("frame 2 expect-scene \"Gameplay 1\"\n"
                                  "frame 2 expect-static GlobalScripts.CurrLevelIndex 3\n"
                                  "frame 3 quit\n",
                                  {"--level", "3"});
    EXPECT_EQ(alone.exit_code, 0) << alone.output;
    // A scene named with it still wins.
    const GameRun named =
        dir.run("frame 2 expect-scene \"Level Selection\"\nframe 3 quit\n", {"--level", "3", "--scene", "1"});
    EXPECT_EQ(named.exit_code, 0) << named.output;
}

TEST(RunEndings, AFailedLineEndsTheRunWithExitOneAndItsLine) {
    ThreeScenes dir("failed_line");
    // No --frames or --seconds: only the failure can end this run. The wait after the failed
    // line would hang for ever if the run went on.
    const GameRun run = dir.run("frame 2 tap Nowhere\n"
                                "scene \"Level Selection\" quit\n");
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("error: script line 1: no active object \"Nowhere\" to tap"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("script line 2"), std::string::npos) << "nothing after the failed line";
}

TEST(RunEndings, ASceneWaitFailsAfterItsLimit) {
    ThreeScenes dir("scene_wait");
    const GameRun cli =
        dir.run("frame 2 log waiting\nscene \"Level Selection\" quit\n", {"--scene-wait", "0.5"});
    EXPECT_EQ(cli.exit_code, 1) << cli.output;
    EXPECT_NE(cli.output.find("error: script line 2: the scene \"Level Selection\" did not come within 0.5 s "
                              "(running \"Main Menu\")"),
              std::string::npos)
        << cli.output;
    // The script can set it too, for the waits after that line.
    const GameRun line = dir.run("frame 1 scene-wait 0.25\nscene Nowhere quit\n");
    EXPECT_EQ(line.exit_code, 1) << line.output;
    EXPECT_NE(line.output.find("the scene \"Nowhere\" did not come within 0.25 s"), std::string::npos)
        << line.output;
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--scene-wait", "0"}, {"--ads", "always"}, {"--ads"}}) {
        const GameRun refused = run_game(bad);
        EXPECT_EQ(refused.exit_code, 2) << bad[0] << "\n" << refused.output;
    }
}
