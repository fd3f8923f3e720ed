// The process-wide store: where open() puts the file, and the reset tests rely on.
#include "platform/prefs/Prefs.h"

#include "platform/app/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Drives the static Prefs functions, which share one store across the process, and checks where
// the file lands and what it holds. TearDown closes that store before dir_ is destroyed, so no
// test inherits an open one.
class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        Log::clear_recent();
    }
    void TearDown() override { Prefs::close(); }
    TempDir dir_;
};

TEST_F(PrefsTest, OpenTakesAFolderOrAFile) {
    struct Case {
        const char* name;
        fs::path given;
        fs::path expected;
    };
    // Only this folder exists beforehand. A path counts as a folder if it is one already or ends
    // in a separator; otherwise it names the file, and open() creates the folders above it.
    fs::create_directories(dir_ / "existing");
    const Case cases[] = {
        {"existing folder", dir_ / "existing", dir_ / "existing" / "prefs.sqlite"},
        {"new folder with a trailing separator", dir_ / "new/", dir_ / "new" / "prefs.sqlite"},
        {"file in a new folder", dir_ / "deep/er/progress.db", dir_ / "deep/er/progress.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Prefs::open(c.given));
        EXPECT_EQ(Prefs::path(), c.expected);
        ASSERT_TRUE(Prefs::set_int("LevelOpen", 2));
        Prefs::close();

        // Reading through a separate store proves that the value reached the expected file.
        PrefStore direct;
        ASSERT_TRUE(direct.open(c.expected));
        EXPECT_EQ(direct.get_int("LevelOpen"), 2);
    }
}

TEST_F(PrefsTest, ResetGivesAnEmptyWorkingStoreThatLeavesFilesAlone) {
    ASSERT_TRUE(Prefs::open(dir_.path()));
    ASSERT_TRUE(Prefs::set_int("Tank1", 4));
    const fs::path file = Prefs::path();

    // Called while the file store is still open: reset() swaps in a store without a path, so
    // "Tank1" reads 0 and not the 4 on disk.
    Prefs::reset();
    EXPECT_TRUE(Prefs::is_open());
    EXPECT_TRUE(Prefs::path().empty());
    EXPECT_EQ(Prefs::get_int("Tank1"), 0);
    ASSERT_TRUE(Prefs::set_int("Tank1", 9));
    EXPECT_EQ(Prefs::get_int("Tank1"), 9);

    Prefs::reset();
    EXPECT_FALSE(Prefs::has_key("Tank1")) << "each reset starts empty";
    // Reading 4 and not 9 shows that the write made after reset() never reached the file.
    ASSERT_TRUE(Prefs::open(file));
    EXPECT_EQ(Prefs::get_int("Tank1"), 4);

    Prefs::close();
    EXPECT_FALSE(Prefs::set_int("Tank1", 5));
    EXPECT_EQ(Prefs::get_int("Tank1", -1), -1);
}

} // namespace
