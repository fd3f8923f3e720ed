// NORMAL is the game as it was before difficulties, results and their widgets existed: the bot
// playing the hardest level on a fixed seed gives, frame for frame, the state checksums that the
// build before them gave (recorded with it, release build, same arguments). A change that moves
// the game's numbers on NORMAL shows here; a change of the game itself on purpose records the
// new checksums (run the arguments below, keep the "checksum: frame N X" lines).
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> checksums(const std::string& output) {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("checksum: frame ", 0) == 0) out.push_back(line.substr(16));
    return out;
}

TEST(NormalDifficulty, ALevelOnAFixedSeedGivesTheChecksumsOfTheGameBeforeDifficulties) {
    TempDir scratch;
    const GameRun run =
        run_game({"--headless", "--data-dir", (scratch.path() / "data").string(), "--assets",
                  (fs::path(MH_SOURCE_DIR) / "assets").string(), "--difficulty", "normal", "--autoplay",
                  "--level", "6", "--seed", "1", "--frames", "7200", "--checksum-every", "600"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::vector<std::string> before = {
        "600 4e7b2175b66ccca1",  "1200 09814ac75a7be43d", "1800 88492a2d64051bc2", "2400 e36d81f90056da9d",
        "3000 783d45807a74569c", "3600 12e73fcceb21604d", "4200 b7da7259604415d6", "4800 9d5168b80f6bb796",
        "5400 d62665502396744d", "6000 15a2bada964d13a9", "6600 7acbc0f297e4f010", "7200 9fd927ea17002732",
    };
    EXPECT_EQ(checksums(run.output), before);
}

} // namespace
