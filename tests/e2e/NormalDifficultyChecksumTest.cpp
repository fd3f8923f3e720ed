// NORMAL is the game as it was before difficulties, results and their widgets existed: the bot
// playing the hardest level on a fixed seed gives, frame for frame, the state checksums that the
// build before them gave (recorded with it, same arguments without --difficulty; the build with
// difficulties gave the same lines; after the game's later changes on purpose, the camera, the
// step-up, the traffic's give-way and the fleeing crowd, the lines were recorded anew). A change
// that moves the game's numbers on NORMAL shows here; a change of the game itself on purpose
// records the new checksums (run the arguments below, keep the "checksum: frame N X" lines).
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
        "600 5c71322d72dab611",  "1200 8a80b0541cccc3db", "1800 887401f166e609af", "2400 5541119e9a37f20f",
        "3000 a5c4f7e5c4a9c108", "3600 4110ac4168c791eb", "4200 9fef61e329e10509", "4800 c1c1069c19af83db",
        "5400 148d72e940568083", "6000 cc90a4d9c5c23441", "6600 0ddc6d9701d1d361", "7200 239272726c6cdec7",
    };
    EXPECT_EQ(checksums(run.output), before);
}

} // namespace
