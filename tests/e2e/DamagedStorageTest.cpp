// The real game on a data folder it cannot write: stored progress still opens the levels it
// opened before, the game runs (exit 0) instead of locking the player out, and says once where
// its log went.
#include "platform/prefs/PrefStore.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(DamagedStorage, AReadOnlyDataFolderStillShowsTheOpenLevels) {
    TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const bool root = ::geteuid() == 0;
    // As root a read-only tmpfs (root writes through file modes); otherwise the folder's mode.
    if (root) {
        ASSERT_EQ(::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=4m"), 0);
    }
    struct Unmount {
        fs::path folder;
        bool mounted;
        ~Unmount() {
            if (mounted) {
                ::umount2(folder.c_str(), MNT_DETACH);
            } else {
                fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
            }
        }
    } unmount{data, root};
    {
        // A first run leaves its folders and the player's progress behind.
        const GameRun first = run_game({"--headless", "--frames", "1", "--data-dir", data.string()});
        ASSERT_EQ(first.exit_code, 0) << first.output;
        PrefStore store;
        ASSERT_TRUE(store.open(data / PrefStore::k_file_name));
        ASSERT_TRUE(store.set_int("Tank1", 3));
    }
    if (root) {
        ASSERT_EQ(::mount("tmpfs", data.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    } else {
        fs::permissions(data, fs::perms::owner_write, fs::perm_options::remove);
    }
    const GameRun run =
        run_game({"--headless", "--scene", "1", "--frames", "3", "--data-dir", data.string()});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("Open Tanks1 Level: 3"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("cannot be written"), std::string::npos) << run.output;
    // One report of the folder for the player, naming the cause and where the log went instead.
    const std::string log = (fs::temp_directory_path() / "monsterhero" / "monsterhero.log").string();
    const std::string report = "warning: the data folder " + data.string() + " cannot be written (";
    const std::size_t at = run.output.find(report);
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(report, at + 1), std::string::npos) << "reported once";
    const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
    EXPECT_NE(line.find("is read only"), std::string::npos) << line;
    EXPECT_NE(line.find("the log is written to " + log), std::string::npos) << line;
}
