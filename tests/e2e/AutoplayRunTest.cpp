// End to end: the autoplay bot plays the real executable and content from a first launch, with
// the player's inputs only: it accepts the privacy notice, plays, chooses the first level, wins
// level indices 0 and 1 within a budget of game time and goes back to the main menu. The stored
// progress is what a person winning those two levels would have, and the same seed plays the
// same game: the same checksums and the same game time for each level.
#include "platform/prefs/PrefStore.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::vector<std::string> base_args(const TempDir& scratch) {
    return {"--headless", "--data-dir", (scratch.path() / "data").string(), "--assets",
            (fs::path(MH_SOURCE_DIR) / "assets").string()};
}

/// The log lines that start with `prefix`, in order.
std::vector<std::string> lines_starting(const std::string& output, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

struct BotRun {
    GameRun run;
    std::vector<std::string> checksums;
    // "autoplay: level N won in S s game time, kills K, deaths D" as each is won (the real time
    // that follows is cut off: it is the machine's, not the game's)
    std::vector<std::string> levels;
};

/// From a first launch (a fresh data folder), the bot wins two levels; a frame cap keeps a bot
/// that got stuck behind a dialog from running for ever.
BotRun win_two_levels(const TempDir& scratch, const std::string& seed) {
    std::vector<std::string> args = base_args(scratch);
    for (const char* a : {"--autoplay", "--autoplay-wins", "2", "--autoplay-budget", "240", "--frames",
                          "60000", "--checksum-every", "300", "--seed"})
        args.emplace_back(a);
    args.push_back(seed);
    BotRun r;
    r.run = run_game(args);
    r.checksums = lines_starting(r.run.output, "checksum: ");
    const std::vector<std::string> all = lines_starting(r.run.output, "autoplay: level ");
    // Each level is logged when won and again in the closing summary: keep the first.
    for (std::size_t i = 0; i < all.size() && i < 2; ++i)
        r.levels.push_back(all[i].substr(0, all[i].find(", real")));
    return r;
}
} // namespace

TEST(AutoplayRun, WinsTheFirstTwoLevelsFromAFirstLaunchAndStoresWhatAPlayerWouldHave) {
    TempDir scratch;
    const BotRun r = win_two_levels(scratch, "7");
    ASSERT_EQ(r.run.exit_code, 0) << r.run.output;
    EXPECT_NE(r.run.output.find("autoplay: chose level button 1"), std::string::npos) << r.run.output;
    ASSERT_EQ(r.levels.size(), 2u) << r.run.output;
    EXPECT_EQ(r.levels[0].rfind("autoplay: level 0 won in ", 0), 0u) << r.levels[0];
    EXPECT_EQ(r.levels[1].rfind("autoplay: level 1 won in ", 0), 0u) << r.levels[1];
    EXPECT_EQ(r.run.output.find("MissingReference"), std::string::npos) << r.run.output;

    PrefStore prefs;
    ASSERT_TRUE(prefs.open(scratch.path() / "data" / "prefs.sqlite"));
    EXPECT_EQ(prefs.get_int("Add", -1), 1) << "the privacy notice was accepted";
    EXPECT_EQ(prefs.get_int("Tank1", -1), 3) << "two wins open buttons 2 and 3";
    EXPECT_EQ(prefs.get_int("LevelOpen", -1), 2) << "the gameplay scene's number";
    EXPECT_EQ(prefs.get_int("InventoryStoredToLoad", -1), 0) << "left from the success dialog, not quit";
    EXPECT_EQ(prefs.get_int("mm", -1), -1) << "no rewarded ad was watched";
    EXPECT_EQ(prefs.get_int("Difficulty", -1), 1) << "the first PLAY asked, and the bot chose NORMAL";
    for (int level : {0, 1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_GE(prefs.get_int("Best." + std::string("NORMAL.") + std::to_string(level) + ".Stars", 0), 1);
        EXPECT_NE(r.run.output.find("level result: level " + std::to_string(level) + " NORMAL, "),
                  std::string::npos);
    }
    prefs.close();
}

TEST(AutoplayRun, TheSameSeedPlaysTheSameGame) {
    TempDir first_dir, second_dir;
    const BotRun first = win_two_levels(first_dir, "3");
    const BotRun second = win_two_levels(second_dir, "3");
    ASSERT_EQ(first.run.exit_code, 0) << first.run.output;
    ASSERT_EQ(second.run.exit_code, 0) << second.run.output;
    ASSERT_FALSE(first.checksums.empty());
    EXPECT_EQ(first.checksums, second.checksums);
    EXPECT_EQ(first.levels, second.levels) << "the same game time, kills and deaths per level";
}

TEST(AutoplayRun, ALevelNotWonWithinTheBudgetFailsTheRun) {
    // Level index 1 needs six kills: no one wins it in 5 s of play.
    TempDir scratch;
    std::vector<std::string> args = base_args(scratch);
    for (const char* a :
         {"--autoplay", "--level", "1", "--autoplay-wins", "1", "--autoplay-budget", "5", "--frames", "6000"})
        args.emplace_back(a);
    const GameRun run = run_game(args);
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("error: autoplay: level 1 not won within 5 s of game time"), std::string::npos)
        << run.output;
}

TEST(AutoplayRun, TheRunEndsBeforeTheWinsAreInAndFails) {
    TempDir scratch;
    std::vector<std::string> args = base_args(scratch);
    for (const char* a : {"--autoplay", "--level", "0", "--autoplay-wins", "1", "--frames", "120"})
        args.emplace_back(a);
    const GameRun run = run_game(args);
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("error: autoplay: the run ended after 0 of 1 levels won"), std::string::npos)
        << run.output;
}

TEST(AutoplayRun, RefusesBotOptionsWithoutTheBotAndTheBotInARecordingOrReplay) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--autoplay-wins", "2"}, "need --autoplay"},
        {{"--autoplay-budget", "60"}, "need --autoplay"},
        {{"--autoplay", "--autoplay-wins", "0"}, "--autoplay-wins needs a whole number >= 1"},
        {{"--autoplay", "--autoplay-budget", "nan"}, "--autoplay-budget needs seconds above 0"},
        {{"--autoplay", "--autoplay-reload-every", "-1"}, "--autoplay-reload-every needs seconds above 0"},
        {{"--autoplay", "--replay", "some.rec"}, "--autoplay cannot take part"},
        {{"--autoplay", "--record", "some.rec"}, "--record cannot record the bot's play"},
    };
    for (const Case& c : cases) {
        const GameRun run = run_game(c.args);
        EXPECT_EQ(run.exit_code, 2) << c.says;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}
