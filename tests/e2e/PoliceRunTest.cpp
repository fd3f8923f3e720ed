// End to end: the shipped gameplay scene's police arrive by car, a policeman climbs out and fires
// at the hero, and two 50-point hits finish him; he is removed 6 s after his death.
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(PoliceRun, APoliceCarArrivesItsPolicemanFiresAndFallsToTwoHits) {
    TempDir scratch;
    const GameRun run =
        run_game({"--headless", "--data-dir", (scratch.path() / "data").string(), "--assets",
                  (fs::path(MH_SOURCE_DIR) / "assets").string(), "--scene", "Gameplay 1", "--level", "0",
                  "--frames", "4000", "--script",
                  (fs::path(MH_SOURCE_DIR) / "tests/e2e/scripts/police_arrive_and_fall.txt").string()});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("MissingReference"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;
}
