// A won level's progress and its best result are one write: a game killed with SIGKILL at any
// moment of it keeps every win it finished, and never half of one (an opened button without its
// result, or a result whose numbers come from two runs).
#include "flow/GlobalScripts.h"
#include "flow/Progress.h"
#include "platform/app/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int k_levels = 7;
constexpr int k_kills = 60;

// Win i (from 0 up) is level i % 7; its numbers all carry i, each faster than the last, so every
// win is a new best and the stored numbers of a level must all name the same i.
LevelResult win_number(int i) {
    LevelResult r;
    r.stars = 2;
    r.tenths = 1'000'000 - i;
    r.kills = i;
    r.goal = 30;
    r.points = i;
    r.health_percent = i % 100;
    return r;
}

[[noreturn]] void run_player(const fs::path& file, int first, int report_fd) {
    Log::set_echo(false);
    if (!Prefs::open(file)) _exit(3);
    if (first == 0) Prefs::set_int(Progress::k_open_levels, 1);
    for (int i = first;; ++i) {
        GlobalScripts::CurrLevelIndex = i % k_levels;
        Progress::win_level(2, win_number(i), Difficulty::Level::Normal);
        if (write(report_fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
    }
}

TEST(ResultWriteKill, AKillDuringTheResultWriteLosesNeitherProgressNorTheBestResult) {
    Log::set_echo(false);
    TempDir dir;
    const fs::path file = dir / PrefStore::k_file_name;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_us(0, 20000);
    int next = 0;
    int reported_highest = -1;
    for (int round = 0; round < k_kills; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            run_player(file, next, fds[1]);
        }
        close(fds[1]);
        int value = 0;
        // Wait for one finished win so that every round has something to keep, then kill.
        if (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
            reported_highest = std::max(reported_highest, value);
        usleep(static_cast<useconds_t>(delay_us(random)));
        kill(child, SIGKILL);
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
            reported_highest = std::max(reported_highest, value);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the player stopped by itself";

        PrefStore store;
        ASSERT_TRUE(store.open(file)) << "round " << round;
        int highest_found = -1;
        for (int level = 0; level < k_levels; ++level) {
            const auto key = [&](const char* what) {
                return Progress::best_key(Difficulty::Level::Normal, level, what);
            };
            const int kills = store.get_int(key("Kills"), -1);
            // The newest reported win of this level, if any: it must be there, or a later one.
            int newest = -1;
            for (int i = reported_highest; i >= 0; --i)
                if (i % k_levels == level) {
                    newest = i;
                    break;
                }
            ASSERT_GE(kills, newest) << "round " << round << ": level " << level << " lost a finished win";
            if (kills < 0) continue;
            EXPECT_EQ(kills % k_levels, level);
            EXPECT_EQ(store.get_int(key("Points"), -1), kills)
                << "round " << round << ": numbers of two runs";
            EXPECT_EQ(store.get_int(key("Tenths"), -1), 1'000'000 - kills) << "round " << round;
            EXPECT_EQ(store.get_int(key("Health"), -1), kills % 100) << "round " << round;
            EXPECT_EQ(store.get_int(key("Stars"), -1), 2) << "round " << round;
            highest_found = std::max(highest_found, kills);
        }
        // The first seven wins each opened the next button in the same write as their result.
        const int wins_landed = std::min(highest_found + 1, k_levels);
        EXPECT_EQ(store.get_int(Progress::k_open_levels, 0), std::max(1, wins_landed + 1))
            << "round " << round << ": the open-level count and the results disagree";
        store.close();
        next = std::max(reported_highest, highest_found) + 1;
    }
    EXPECT_GE(reported_highest + 1, k_kills) << "every round finished at least one win";
}

} // namespace
