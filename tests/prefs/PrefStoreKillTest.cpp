// A writer killed with SIGKILL at random moments never leaves the store unreadable and never loses
// a write it had finished.
#include "platform/prefs/PrefStore.h"

#include "platform/app/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int k_kills = 250;
constexpr int k_keys = 50;
// Every so many rounds the store is deleted, so that kills also land while it is being created.
constexpr int k_rounds_per_fresh_file = 25;

std::string key_of(int slot) {
    return "k" + std::to_string(slot);
}

constexpr int k_opened = -1; // what the child reports once its store is open

// The child: writes "k<i % 50>" = i for rising i and reports each i once set_int returned true.
[[noreturn]] void run_writer(const fs::path& file, int first, int report_fd) {
    PrefStore store;
    if (!store.open(file)) _exit(3);
    if (write(report_fd, &k_opened, sizeof k_opened) != static_cast<ssize_t>(sizeof k_opened)) _exit(5);
    for (int i = first;; ++i) {
        if (!store.set_int(key_of(i % k_keys), i)) _exit(4);
        if (write(report_fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
    }
}

// SQLite's own verdict on the file as the kill left it, before the store under test touches it.
std::string integrity_of(const fs::path& file) {
    if (!fs::exists(file)) return "ok";
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return result;
}

TEST(PrefStoreKillTest, ReportedWritesSurviveSigkillAtAnyMoment) {
    Log::set_echo(false);
    TempDir dir;
    const fs::path file = dir / PrefStore::k_file_name;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Every fourth round the delay runs from the fork, so that kills land inside open() and the
    // store's creation; the other rounds it runs from the child's first finished write, so that
    // there are writes to check however slow the machine is.
    std::uniform_int_distribution<int> from_fork_us(0, 2000);
    std::uniform_int_distribution<int> from_open_us(0, 8000);

    std::array<int, k_keys> reported{}; // newest value reported per key, -1 for none
    int next = 0;                       // first value of the next writer: above everything written
    long writes_reported = 0;
    long found_landed = 0; // writes that landed but were killed before being reported

    for (int round = 0; round < k_kills; ++round) {
        if (round % k_rounds_per_fresh_file == 0) {
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix);
            reported.fill(-1);
        }
        const int round_start = next;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            run_writer(file, next, fds[1]);
        }
        close(fds[1]);
        std::vector<int> done;
        int value = 0;
        if (round % 4 == 0) {
            usleep(static_cast<useconds_t>(from_fork_us(random)));
        } else {
            // Blocks until the child has opened and finished its first write (or died: the status
            // check below reports that).
            while (done.empty() && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
                if (value != k_opened) done.push_back(value);
            usleep(static_cast<useconds_t>(from_open_us(random)));
        }
        kill(child, SIGKILL);
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
            if (value != k_opened) done.push_back(value);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the writer stopped by itself, exit code "
            << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        for (int v : done) reported[static_cast<std::size_t>(v % k_keys)] = v;
        writes_reported += static_cast<long>(done.size());
        // At most one write was in flight when the kill came: it may or may not have landed.
        const int highest_possible = done.empty() ? next : done.back() + 1;

        ASSERT_EQ(integrity_of(file), "ok") << "round " << round;
        PrefStore store;
        ASSERT_TRUE(store.open(file)) << "round " << round;
        ASSERT_TRUE(store.moved_aside().empty()) << "round " << round << ": the store was found damaged";
        int highest_found = -1;
        for (int slot = 0; slot < k_keys; ++slot) {
            const int stored = store.get_int(key_of(slot), -1);
            const int expected = reported[static_cast<std::size_t>(slot)];
            ASSERT_GE(stored, expected)
                << "round " << round << ": " << key_of(slot) << " lost a finished write";
            if (stored < 0) continue;
            ASSERT_EQ(stored % k_keys, slot) << "round " << round << ": value under the wrong key";
            ASSERT_LE(stored, highest_possible) << "round " << round << ": a value never written";
            if (stored > expected && stored >= round_start) ++found_landed;
            highest_found = std::max(highest_found, stored);
        }
        store.close();
        next = std::max(highest_possible, highest_found) + 1;
    }

    RecordProperty("kills", k_kills);
    RecordProperty("writes_reported", static_cast<int>(writes_reported));
    std::printf("[ figures  ] %d kills, %ld reported writes checked, %ld unreported writes found landed\n",
                k_kills, writes_reported, found_landed);
}

} // namespace
