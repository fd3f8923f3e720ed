// The preference store when the disk misbehaves: a read-only file, a read-only folder, a full
// disk and a folder in the file's place. Stored progress stays readable, this session's writes
// read back, and nothing is reported locked because a write path failed.
//
// As root the conditions are made with mounts (a read-only bind mount of the file, a tmpfs
// remounted read-only, a small tmpfs filled up), because root writes through file modes; as
// another user file modes are used, and the full disk needs root.
#include "platform/prefs/PrefStore.h"

#include "platform/app/Log.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

bool is_root() {
    return ::geteuid() == 0;
}

// Undoes what a case did to the disk when the test ends, whatever way it ends.
class DiskConditions {
  public:
    ~DiskConditions() {
        for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
    }
    void on_exit(std::function<void()> undo) { undo_.push_back(std::move(undo)); }

    /// A tmpfs of `size` mounted on `folder` (root only).
    bool mount_tmpfs(const fs::path& folder, const std::string& size) {
        fs::create_directories(folder);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) return false;
        on_exit([folder] { ::umount2(folder.c_str(), MNT_DETACH); });
        return true;
    }
    /// Makes `path` (a file or a folder) unwritable, for root too where mounts allow.
    bool make_read_only(const fs::path& path, bool mounted_tmpfs) {
        if (!is_root()) {
            const auto mode = fs::status(path).permissions();
            fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
            on_exit([path, mode] { fs::permissions(path, mode); });
            return true;
        }
        if (mounted_tmpfs) // the folder is a tmpfs of its own: remount it read-only
            return ::mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
        on_exit([path] { ::umount2(path.c_str(), MNT_DETACH); });
        return ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

  private:
    std::vector<std::function<void()>> undo_;
};

// Writes until the file system refuses; returns the filler file.
fs::path fill_disk(const fs::path& folder) {
    const fs::path filler = folder / "filler";
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    const std::string block(4096, 'x');
    while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    if (f) std::fclose(f);
    return filler;
}

class PrefStoreDiskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        Log::clear_recent();
    }
    // A store in `folder` holding the player's progress, closed normally.
    static void store_progress(const fs::path& folder) {
        PrefStore store;
        ASSERT_TRUE(store.open(folder / PrefStore::k_file_name));
        ASSERT_TRUE(store.set_int("Tank1", 3));
        ASSERT_TRUE(store.set_int("Add", 1));
    }
    static long warnings() {
        long n = 0;
        for (std::string_view line : Log::recent()) n += line.rfind("warning:", 0) == 0;
        return n;
    }

    TempDir dir_;
    DiskConditions disk_;
};

struct Unwritable {
    const char* name;
    bool folder; // the whole data folder is read-only, not only the file
};

class PrefStoreUnwritableTest : public PrefStoreDiskTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(PrefStoreUnwritableTest, ProgressIsReadAndThisSessionsWritesLiveInMemoryWithOneWarning) {
    const fs::path folder = dir_ / "data";
    const bool tmpfs = GetParam().folder && is_root();
    if (tmpfs) {
        ASSERT_TRUE(disk_.mount_tmpfs(folder, "4m"));
    }
    fs::create_directories(folder);
    store_progress(folder);
    const fs::path file = folder / PrefStore::k_file_name;
    ASSERT_TRUE(disk_.make_read_only(GetParam().folder ? folder : file, tmpfs));
    Log::clear_recent();

    {
        PrefStore store;
        EXPECT_TRUE(store.open(file)) << "a readable file is opened, read only";
        EXPECT_TRUE(store.read_only());
        EXPECT_EQ(store.get_int("Tank1"), 3) << "stored progress is shown";
        EXPECT_EQ(store.get_int("Add"), 1);
        EXPECT_FALSE(store.set_int("Tank1", 4)) << "the write cannot reach the file";
        EXPECT_TRUE(store.set_int("Tank1", 5) == false && store.get_int("Tank1") == 5)
            << "the session's own value reads back";
        EXPECT_TRUE(store.has_key("Tank1"));
        EXPECT_FALSE(store.set_int("LevelOpen", 2));
        EXPECT_EQ(store.get_int("LevelOpen"), 2);
        EXPECT_EQ(warnings(), 2) << "one for opening read only, one for the first kept write";
        EXPECT_THAT(Log::recent().front(), HasSubstr("cannot be written"));
        EXPECT_THAT(Log::recent().front(),
                    HasSubstr(GetParam().folder ? "is read only" : "the file is read only"));
    }
    EXPECT_TRUE(fs::exists(file)) << "a file that is not damaged is never moved aside";
    PrefStore again;
    ASSERT_TRUE(again.open(file));
    EXPECT_EQ(again.get_int("Tank1"), 3) << "the file is as it was";
}

INSTANTIATE_TEST_SUITE_P(Disk, PrefStoreUnwritableTest,
                         ::testing::Values(Unwritable{"ReadOnlyFile", false},
                                           Unwritable{"ReadOnlyFolder", true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(PrefStoreDiskTest, AFullDiskStillShowsProgressAndSavesKeptValuesOnceThereIsRoom) {
    if (!is_root()) GTEST_SKIP() << "a full disk is made with a small tmpfs, which needs root";
    const fs::path folder = dir_ / "small";
    ASSERT_TRUE(disk_.mount_tmpfs(folder, "256k"));
    {
        PrefStore store;
        ASSERT_TRUE(store.open(folder / PrefStore::k_file_name));
        ASSERT_TRUE(store.set_int("Tank1", 3));
        // The store stays open while the disk fills, as in a running game.
        const fs::path filler = fill_disk(folder);
        Log::clear_recent();
        EXPECT_EQ(store.get_int("Tank1"), 3);
        // A write may still fit in pages the store already holds; keep writing until one fails.
        int value = 4;
        while (value < 200 && store.set_int("Key" + std::to_string(value), value)) ++value;
        ASSERT_LT(value, 200) << "the full disk never refused a write";
        EXPECT_EQ(store.get_int("Key" + std::to_string(value)), value) << "the refused value reads back";
        EXPECT_EQ(store.get_int("Tank1"), 3);
        EXPECT_EQ(store.unsaved_count(), 1u);
        EXPECT_EQ(warnings(), 1);
        EXPECT_THAT(Log::recent().back(), HasSubstr("(the disk is full)")) << "the real cause is named";

        fs::remove(filler);
        EXPECT_TRUE(store.set_int("Tank1", 6)) << "room again: the write succeeds";
        EXPECT_EQ(store.unsaved_count(), 0u) << "and the value kept in memory was saved first";
        PrefStore reader;
        ASSERT_TRUE(reader.open(folder / PrefStore::k_file_name));
        EXPECT_EQ(reader.get_int("Key" + std::to_string(value)), value);
        EXPECT_EQ(reader.get_int("Tank1"), 6);
    }
    // Opened on a full disk: the store reads what is there.
    store_progress(folder);
    const fs::path filler = fill_disk(folder);
    Log::clear_recent();
    PrefStore store;
    EXPECT_TRUE(store.open(folder / PrefStore::k_file_name));
    EXPECT_EQ(store.get_int("Tank1"), 3) << "a full disk does not lock the stored levels";
    store.set_int("Tank1", 4);
    EXPECT_EQ(store.get_int("Tank1"), 4);
    EXPECT_LE(warnings(), 2);
    for (std::string_view line : Log::recent())
        EXPECT_THAT(line, Not(HasSubstr("read only"))) << "the disk is full";
    fs::remove(filler);
}

TEST_F(PrefStoreDiskTest, AFolderInTheFilesPlaceLeavesAWorkingStoreInMemory) {
    const fs::path file = dir_ / PrefStore::k_file_name;
    fs::create_directories(file / "something");
    PrefStore store;
    EXPECT_FALSE(store.open(file)) << "no file to read";
    EXPECT_TRUE(store.read_only());
    EXPECT_EQ(store.get_int("Tank1"), 0);
    EXPECT_FALSE(store.set_int("Tank1", 2));
    EXPECT_EQ(store.get_int("Tank1"), 2) << "the session goes on with what it wrote";
    EXPECT_FALSE(store.set_int("Tank1", 3));
    EXPECT_EQ(store.get_int("Tank1"), 3);
    EXPECT_EQ(warnings(), 2) << "one for the open, one for the first kept write";
    EXPECT_TRUE(fs::is_directory(file / "something")) << "the folder is left alone";
}

} // namespace
