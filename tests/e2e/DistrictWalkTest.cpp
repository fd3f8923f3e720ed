// The hero's walk through its district, headless, as the scripted play the hero tests describe.
#include "tests/support/RunGame.h"

#include <gtest/gtest.h>

#include <unistd.h>

// The walk gets its own data folder, named by process id, so that two test processes running at
// once don't share stored data.
TEST(DistrictWalk, TheScriptedWalkRunsToItsEndWithoutErrors) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("mh_e2e_walk_" + std::to_string(getpid()));
    // A process id can come round again, so a leftover folder is cleared before the run.
    std::filesystem::remove_all(data);
    const GameRun run =
        run_game({"--headless", "--scene", "district", "--data-dir", data.string(), "--assets",
                  (std::filesystem::path(MH_SOURCE_DIR) / "assets").string(), "--script",
                  (std::filesystem::path(MH_SOURCE_DIR) / "tests/hero/district_walkthrough.txt").string()});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("MissingReference"), std::string::npos) << run.output;
    // Exit code 0 doesn't tell how far the script came; the 35.500 s stamp does, so it must follow
    // the script's timing.
    EXPECT_NE(run.output.find("script: [game 35.500 s"), std::string::npos)
        << "the script reached its last line";
    std::filesystem::remove_all(data);
}
