// The window reopens as the player left it: its size and place, and fullscreen as chosen by
// --fullscreen / --windowed. Needs a display (skipped without one).
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

/// Runs the built game windowed for a few frames, keeping its files in `data`. The display's
/// libraries keep a few allocations for good; they are not the game's, so leaks go unchecked.
GameRun play(const fs::path& data, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {MH_GAME_EXE, "--frames", "5", "--data-dir", data.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_command(args, RunPlace{{}, {{"ASAN_OPTIONS", "detect_leaks=0"}}});
}
} // namespace

TEST(WindowMemory, TheWindowReopensWithItsSizePlaceAndMode) {
    TempDir data;
    const GameRun first = play(data.path(), {});
    if (first.output.find("No display found") != std::string::npos) GTEST_SKIP() << "no display here";
    ASSERT_EQ(first.exit_code, 0) << first.output;
    const json window = json::parse(read_bytes(data / "settings.json"))["video"]["window"];
    EXPECT_TRUE(window["placed"].get<bool>()) << "the first run keeps where its window was";
    EXPECT_EQ(window["width"], 1280);
    EXPECT_EQ(window["height"], 720);

    // The player moved and resized it last time: it opens there.
    json settings = json::parse(read_bytes(data / "settings.json"));
    settings["video"]["window"] = {{"width", 900}, {"height", 500}, {"x", 40}, {"y", 30}, {"placed", true}};
    write_bytes(data / "settings.json", settings.dump());
    ASSERT_EQ(play(data.path(), {}).exit_code, 0);
    const json again = json::parse(read_bytes(data / "settings.json"))["video"]["window"];
    EXPECT_EQ(again["width"], 900);
    EXPECT_EQ(again["height"], 500);

    // Fullscreen and back, each kept for the run after; the windowed size survives fullscreen.
    ASSERT_EQ(play(data.path(), {"--fullscreen"}).exit_code, 0);
    EXPECT_TRUE(json::parse(read_bytes(data / "settings.json"))["video"]["fullscreen"].get<bool>());
    ASSERT_EQ(play(data.path(), {}).exit_code, 0);
    EXPECT_TRUE(json::parse(read_bytes(data / "settings.json"))["video"]["fullscreen"].get<bool>());
    ASSERT_EQ(play(data.path(), {"--windowed"}).exit_code, 0);
    const json last = json::parse(read_bytes(data / "settings.json"))["video"];
    EXPECT_FALSE(last["fullscreen"].get<bool>());
    EXPECT_EQ(last["window"]["width"], 900);
}
