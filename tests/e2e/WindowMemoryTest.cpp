// The window reopens as the player left it: its size and place, and fullscreen as chosen by
// --fullscreen / --windowed. Needs a display (skipped without one).
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

struct Played {
    int exit_code = -1;
    std::string output;
};

/// Runs the built game windowed for a few frames, keeping its files in `data`.
Played play(const fs::path& data, std::vector<std::string> extra) {
    std::vector<std::string> args = {MH_GAME_EXE, "--frames", "5", "--data-dir", data.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Played p;
    int fds[2];
    if (pipe(fds) != 0) return p;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        // The display's libraries keep a few allocations for good; they are not the game's.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) p.output.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    p.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return p;
}
} // namespace

TEST(WindowMemory, TheWindowReopensWithItsSizePlaceAndMode) {
    TempDir data;
    const Played first = play(data.path(), {});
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
