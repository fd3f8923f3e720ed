// Same build, same seed, same inputs: the same state checksums — for a busy scene run twice in
// this process and once in a fresh one, and for a recorded session replayed headless (also one
// recorded in a window with a fixed frame time).
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "platform/app/Log.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The hero's district: walking, sprinting, a kick, a jump, a turn, a ground punch, and the
// scripted inspection actions, so that physics, animation, the camera and the scripts all move.
const char* const k_walk = R"(game 0.3  axis Vertical 1
game 1.0  hold Sprint
game 2.0  release Sprint
game 2.3  press kick
game 3.0  press Jump
game 3.5  axis Horizontal -0.6
game 4.2  hold GroundPunch
game 4.8  release GroundPunch
game 5.0  axis Horizontal 0
game 5.5  expect-static GamePlay.EnemyCount 0
game 5.9  quit
)";

std::vector<std::string> checksum_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t at = line.find("checksum: frame ");
        if (at != std::string::npos) out.push_back(line.substr(at));
    }
    return out;
}

std::vector<std::string> district_args(const fs::path& script, const fs::path& data) {
    return {"--headless",
            "--scene",
            "district",
            "--assets",
            (fs::path(MH_SOURCE_DIR) / "assets").string(),
            "--script",
            script.string(),
            "--seed",
            "5",
            "--checksum-every",
            "30",
            "--data-dir",
            data.string()};
}

std::vector<std::string> in_process(const std::vector<std::string>& args) {
    CommandLine options;
    std::string error;
    EXPECT_TRUE(options.parse(args, error)) << error;
    Log::set_echo(false);
    GameApp app(options);
    EXPECT_EQ(app.run(), 0);
    std::vector<std::string> out;
    for (std::string_view line : Log::recent()) {
        if (line.find("checksum: frame ") != std::string::npos)
            out.emplace_back(line.substr(line.find("checksum: ")));
    }
    return out;
}

std::string frames_of(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l.substr(16, l.rfind(' ') - 16) + " ";
    return out;
}
} // namespace

TEST(Determinism, ABusySceneGivesTheSameChecksumsTwiceInOneProcessAndInAFreshOne) {
    TempDir dir;
    std::ofstream(dir / "walk.txt") << k_walk;
    const std::vector<std::string> first = in_process(district_args(dir / "walk.txt", dir / "data1"));
    const std::vector<std::string> second = in_process(district_args(dir / "walk.txt", dir / "data2"));
    const GameRun fresh = run_game(district_args(dir / "walk.txt", dir / "data3"));
    ASSERT_EQ(fresh.exit_code, 0) << fresh.output;

    EXPECT_EQ(frames_of(first), "30 60 90 120 150 180 210 240 270 300 330 ");
    EXPECT_EQ(second, first);
    EXPECT_EQ(checksum_lines(fresh.output), first);
    // The state moves, so equal lines mean equal runs and not a number that ignores the state.
    for (std::size_t i = 1; i < first.size(); ++i)
        EXPECT_NE(first[i].substr(first[i].rfind(' ')), first[i - 1].substr(first[i - 1].rfind(' ')));

    // Another seed is another run: the random source is part of the state.
    std::vector<std::string> other_seed = district_args(dir / "walk.txt", dir / "data4");
    other_seed[8] = "6";
    const GameRun other = run_game(other_seed);
    ASSERT_EQ(other.exit_code, 0) << other.output;
    EXPECT_NE(checksum_lines(other.output).front(), first.front());
}

TEST(Determinism, AReplayOfARecordedSessionReproducesItsChecksums) {
    TempDir dir;
    std::ofstream(dir / "walk.txt") << k_walk;
    std::vector<std::string> args = district_args(dir / "walk.txt", dir / "data1");
    args.insert(args.end(), {"--record", (dir / "walk.rec").string()});
    const GameRun recorded = run_game(args);
    ASSERT_EQ(recorded.exit_code, 0) << recorded.output;

    const GameRun replayed = run_game({"--replay", (dir / "walk.rec").string(), "--checksum-every", "30",
                                       "--assets", (fs::path(MH_SOURCE_DIR) / "assets").string()});
    ASSERT_EQ(replayed.exit_code, 0) << replayed.output;
    EXPECT_FALSE(checksum_lines(recorded.output).empty());
    EXPECT_EQ(checksum_lines(replayed.output), checksum_lines(recorded.output));
    EXPECT_NE(replayed.output.find("expect-static GamePlay.EnemyCount 0"), std::string::npos)
        << "the recorded script actions run again";
    EXPECT_NE(replayed.output.find("monsterhero ended after 354 frames"), std::string::npos)
        << replayed.output;
}

TEST(Determinism, AWindowRunWithAFixedFrameTimeReplaysHeadlessWithItsChecksums) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    std::ofstream(dir / "walk.txt") << k_walk;
    // No leak check for the window run: the desktop libraries keep buffers to the end of the
    // process, and the checker itself can fail among the software renderer's threads on a busy
    // machine. The headless runs of the same game keep it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> args = {
        "env",      std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0",
        "xvfb-run", "-a",
        "-s",       "-screen 0 1280x720x24",
        MH_GAME_EXE};
    for (const std::string& a : district_args(dir / "walk.txt", dir / "data1")) {
        if (a != "--headless") args.push_back(a);
    }
    args.insert(args.end(), {"--frame-time", "1/60", "--record", (dir / "window.rec").string()});
    const GameRun window = run_command(args);
    ASSERT_EQ(window.exit_code, 0) << window.output;
    ASSERT_EQ(window.output.find("(headless)"), std::string::npos) << "no window opened:\n" << window.output;

    const GameRun replayed = run_game({"--replay", (dir / "window.rec").string(), "--checksum-every", "30",
                                       "--assets", (fs::path(MH_SOURCE_DIR) / "assets").string()});
    ASSERT_EQ(replayed.exit_code, 0) << replayed.output;
    EXPECT_FALSE(checksum_lines(window.output).empty());
    EXPECT_EQ(checksum_lines(replayed.output), checksum_lines(window.output));
}
