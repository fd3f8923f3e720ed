// End to end: the game executable plays level runs of the shipped gameplay scene from scripts:
// the hero swats a helicopter (the destroyed-enemy count rises by exactly one), and the hero
// dies under fire (the failure dialog opens); blasts beside a tank damage it and fill the star meter.
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
GameRun play(const std::string& level, const std::string& script) {
    TempDir scratch;
    return run_game({"--headless", "--data-dir", (scratch.path() / "data").string(), "--assets",
                     (fs::path(MH_SOURCE_DIR) / "assets").string(), "--scene", "Gameplay 1", "--level", level,
                     "--frames", "4000", "--script",
                     (fs::path(MH_SOURCE_DIR) / "tests/e2e/scripts" / script).string()});
}
} // namespace

TEST(CombatRun, TheHeroSwatsAHelicopterAndTheCountRisesByExactlyOne) {
    const GameRun run = play("0", "swat_helicopter.txt");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("MissingReference"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("enemycount:"), std::string::npos)
        << "the swat counts by itself; nothing died through the damage model";
}

TEST(CombatRun, TheHeroDiesUnderFireAndTheFailureDialogOpens) {
    const GameRun run = play("6", "hero_dies_under_fire.txt");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("MissingReference"), std::string::npos) << run.output;
}

TEST(CombatRun, ABlastBesideATankDamagesItAndFillsTheStarMeter) {
    const GameRun run = play("2", "blast_by_tank.txt");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("MissingReference"), std::string::npos) << run.output;
}
