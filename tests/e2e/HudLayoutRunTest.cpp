// End to end: the HUD of the shipped gameplay scene holds at every phone shape (4:3 to 21:9) in
// every state a level goes through, and one hint shows at a time (tests/e2e/scripts/
// hud_every_state.txt: each state's layout is checked by the script's expect-layout).
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(HudLayoutRun, EveryStateOfALevelHoldsAtEveryPhoneShape) {
    TempDir scratch;
    const GameRun run = run_game(
        {"--headless", "--data-dir", (scratch.path() / "data").string(), "--assets",
         (fs::path(MH_SOURCE_DIR) / "assets").string(), "--scene", "Gameplay 1", "--level", "0", "--frames",
         "6000", "--script", (fs::path(MH_SOURCE_DIR) / "tests/e2e/scripts/hud_every_state.txt").string()});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // Every state was reached and checked, the last one too.
    for (const char* state :
         {"level start", "play with the look hint", "first control hint", "announcement", "a car in reach",
          "holding a car", "dragon form", "pause", "settings", "success", "failure"})
        EXPECT_NE(run.output.find(std::string("script: layout holds in ") + state + "\n"), std::string::npos)
            << state << "\n"
            << run.output;
}
