// The preference store: reads, writes, odd keys, a closed store, and recovery from damaged files.
#include "platform/prefs/PrefStore.h"

#include "platform/app/BrowserStorage.h"
#include "platform/app/Log.h"
#include "platform/app/PlayerNotice.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <vector>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Runs SQL on the file through SQLite directly, as another tool would; returns the first column of
// the first row (or the error message).
std::string raw_sql(const fs::path& file, const std::string& sql) {
    // sqlite3_open creates a missing file, which the cases that build a foreign store from nothing
    // rely on.
    sqlite3* db = nullptr;
    std::string first;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        first = "open failed";
    } else {
        char* error = nullptr;
        // The lambda captures nothing so that it can convert to the plain function pointer SQLite
        // takes; the result string travels through the void pointer instead.
        auto keep_first = [](void* out, int, char** values, char**) {
            auto* text = static_cast<std::string*>(out);
            // Later rows are ignored once the text is filled. A NULL or empty first value leaves
            // it empty, so the next row would then be taken.
            if (text->empty() && values[0]) *text = values[0];
            // Any other return value would make SQLite abort the statement.
            return 0;
        };
        // An error replaces whatever rows were collected before it.
        if (sqlite3_exec(db, sql.c_str(), keep_first, &first, &error) != SQLITE_OK)
            first = error ? error : "error";
        sqlite3_free(error);
    }
    // SQLite usually hands out a handle even when opening fails, so the close belongs to both
    // branches; closing null does nothing.
    sqlite3_close(db);
    return first;
}

// The damaged databases kept aside in a folder (their -wal, -shm and -journal companions not counted).
std::vector<std::string> damaged_files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // A companion carries the database's full name plus a suffix, so it also contains
        // ".damaged-" and would be counted twice without this test.
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.find(".damaged-") != std::string::npos && !companion) names.push_back(name);
    }
    return names;
}

class PrefStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        Log::clear_recent();
    }
    fs::path file() const { return dir_ / PrefStore::k_file_name; }

    // A real store with enough keys to span several pages, closed.
    void make_store_with_keys(int count) const {
        // The store is closed when this function returns, so callers may change the file directly.
        // A failed ASSERT only leaves this helper; the calling test goes on.
        PrefStore store;
        ASSERT_TRUE(store.open(file()));
        // Each key has 40 letters and spaces before its number, so 400 of them hold over 16,000
        // bytes, several pages of 4096. With a count of 0 the result is an empty store that still
        // has its table.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(store.set_int("a key long enough to fill pages quickly " + std::to_string(i), i));
    }

    TempDir dir_;
};

TEST_F(PrefStoreTest, AbsentKeysReadTheDefaultAndWritesSurviveReopening) {
    {
        // The inner scope closes this store before the second one opens the same file, so the
        // later reads must come from disk.
        PrefStore store;
        ASSERT_TRUE(store.open(file()));
        EXPECT_EQ(store.path(), file());
        EXPECT_EQ(store.get_int("Tank1"), 0);
        EXPECT_EQ(store.get_int("Tank1", 7), 7);
        EXPECT_FALSE(store.has_key("Tank1"));

        ASSERT_TRUE(store.set_int("Tank1", 3));
        ASSERT_TRUE(store.set_int("Tank1", 8));
        ASSERT_TRUE(store.set_int("Rated", 0));
        EXPECT_EQ(store.get_int("Tank1", 7), 8);
        EXPECT_TRUE(store.has_key("Rated"));
        EXPECT_EQ(store.get_int("Rated", 5), 0) << "a stored 0 is a value, not an absent key";
    }
    PrefStore again;
    ASSERT_TRUE(again.open(file()));
    EXPECT_EQ(again.get_int("Tank1"), 8);
    EXPECT_EQ(again.get_int("Rated", 5), 0);
    // Ordinary use must log nothing at all. front() is evaluated only when the expectation fails.
    EXPECT_TRUE(Log::recent().empty()) << Log::recent().front();
}

TEST_F(PrefStoreTest, KeysAreStoredAsPlainTextWhateverTheyContain) {
    const std::vector<std::string> keys = {
        "x'); DROP TABLE prefs; --",
        "\"; DELETE FROM prefs; --",
        "' OR '1'='1",
        "?1",
        "%",
        "_",
        "",
        "Add",
        "add",
        "key with spaces and\ttab",
        "ключ-монстра",
        std::string(5000, 'k'),
    };
    // Each key gets a value of its own, so mixed-up keys show: index 2 gives 11 and index 11 gives
    // 74, while the first two keys carry the limits of int.
    auto value_of = [](std::size_t i) {
        return i == 0 ? INT_MIN : i == 1 ? INT_MAX : static_cast<int>(i) * 7 - 3;
    };
    {
        PrefStore store;
        ASSERT_TRUE(store.open(file()));
        for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(store.set_int(keys[i], value_of(i))) << i;
    }
    PrefStore store;
    ASSERT_TRUE(store.open(file()));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store.has_key(keys[i])) << i;
        // 12345 is not among the stored values, so a key that was not found cannot pass.
        EXPECT_EQ(store.get_int(keys[i], 12345), value_of(i)) << i;
    }
    // Add and add are both stored and ADD is not, so a lookup that ignored case would find it.
    EXPECT_FALSE(store.has_key("ADD"));
    store.close();
    // The count is taken by SQLite itself: 12 rows mean that no two keys were merged, that no key
    // ran as SQL and that no stray row was added.
    EXPECT_EQ(raw_sql(file(), "SELECT count(*) FROM prefs"), std::to_string(keys.size()));
}

TEST_F(PrefStoreTest, ClosedStoreReadsDefaultsAndRefusesWritesWithAWarning) {
    PrefStore store;
    // Both closed states go through the same checks. The log is emptied first, so its single line
    // must come from the refused write and the reads must stay silent.
    auto expect_closed = [&](const char* when) {
        SCOPED_TRACE(when);
        Log::clear_recent();
        EXPECT_FALSE(store.is_open());
        EXPECT_EQ(store.get_int("Cash", 42), 42);
        EXPECT_FALSE(store.has_key("Cash"));
        EXPECT_FALSE(store.set_int("Cash", 1));
        ASSERT_EQ(Log::recent().size(), 1u);
        EXPECT_THAT(Log::recent().front(), StartsWith("warning: "));
        EXPECT_THAT(Log::recent().front(), HasSubstr("Cash"));
    };
    expect_closed("never opened");
    ASSERT_TRUE(store.open(file()));
    ASSERT_TRUE(store.set_int("Cash", 9));
    store.close();
    // The store held 9 for this key a moment ago; reading 42 now shows that a closed store does
    // not answer from leftover values.
    expect_closed("after close");
    EXPECT_TRUE(store.path().empty());
}

TEST_F(PrefStoreTest, ValuesOtherToolsStoredReadAsNearestIntegerOrDefault) {
    // Zero keys leave a file with the store's own table, into which the next statement puts values
    // that set_int could not write.
    make_store_with_keys(0);
    // The first two numbers are 2 to the power of 40 and its negative, far outside int, so they
    // are clamped to its limits. In a column declared INTEGER, SQLite turns the text '12' into a
    // number on insertion, while 'seven' and 2.5 keep their types and read as the default.
    raw_sql(file(), "INSERT INTO prefs VALUES ('huge', 1099511627776), ('tiny', -1099511627776), "
                    "('text', 'seven'), ('fraction', 2.5), ('numeric text', '12')");
    struct Case {
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {"huge", INT_MAX}, {"tiny", INT_MIN}, {"text", -1}, {"fraction", -1}, {"numeric text", 12}};
    PrefStore store;
    ASSERT_TRUE(store.open(file()));
    for (const Case& c : cases) EXPECT_EQ(store.get_int(c.key, -1), c.expected) << c.key;
    // The two values the game would overwrite without using them are named before that happens.
    std::vector<std::string> reports;
    for (std::string_view line : Log::recent()) reports.emplace_back(line);
    // The matcher allows no further lines, so clamping a number or reading '12' must not be
    // reported.
    EXPECT_THAT(reports, ::testing::UnorderedElementsAre(HasSubstr("\"text\" holds text \"seven\""),
                                                         HasSubstr("\"fraction\" holds real \"2.5\"")));
}

struct LostFileCase {
    const char* name;
    std::function<void(const fs::path& file)> lose;
    bool write_after; // a value is written after the loss, or the store is only closed
    const char* logged;
};

void PrintTo(const LostFileCase& c, std::ostream* out) {
    *out << c.name;
}

class PrefStoreLostFileTest : public PrefStoreTest, public ::testing::WithParamInterface<LostFileCase> {};

// Values come from three moments: an earlier run, this run before the loss, and, where the row
// asks for it, after the loss. All must be in the file that the next run opens.
TEST_P(PrefStoreLostFileTest, TheFileIsMadeAgainWithEveryValueOfThisRunAndOneWarning) {
    {
        PrefStore earlier; // an earlier run's progress
        ASSERT_TRUE(earlier.open(file()));
        // This run never writes Add, so it can reach the new file only if the store kept what it
        // found on opening.
        ASSERT_TRUE(earlier.set_int("Add", 1));
        ASSERT_TRUE(earlier.set_int("LevelOpen", 2));
    }
    // The log and the notices are emptied so that the counts below cover only the run that loses
    // its file.
    Log::clear_recent();
    PlayerNotice::reset();
    {
        PrefStore store;
        ASSERT_TRUE(store.open(file()));
        ASSERT_TRUE(store.set_int("LevelOpen", 3)); // a win before the loss
        // The store still has the file open here. On POSIX systems a removed or replaced file
        // lives on behind its open handle, so a write could succeed and still be lost with it.
        GetParam().lose(file());
        if (GetParam().write_after) {
            EXPECT_TRUE(store.set_int("LevelOpen", 4)) << "the write reaches the new file";
            // A second write checks that the new file goes on taking values without another
            // warning.
            EXPECT_TRUE(store.set_int("LevelOpen", 5));
        }
        EXPECT_EQ(store.unsaved_count(), 0u);
    }
    // Counting waits until the store above has been destroyed: in RemovedThenClosed no write
    // follows the loss, and the closing store may be what makes the file again and warns.
    long warnings = 0;
    for (std::string_view line : Log::recent()) warnings += line.rfind("warning:", 0) == 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(PlayerNotice::posted().size(), 1u) << "and once on screen";
    EXPECT_TRUE(std::any_of(Log::recent().begin(), Log::recent().end(), [](std::string_view l) {
        return l.find(GetParam().logged) != std::string_view::npos;
    }));
    PrefStore next_run;
    ASSERT_TRUE(next_run.open(file()));
    // LevelOpen goes 2, 3, then 4 and 5 after the loss, or stays at 3 when the store is only
    // closed. In ReplacedByAnotherStore the new file says 1, so a result of 5 also shows that the
    // foreign value did not win.
    EXPECT_EQ(next_run.get_int("LevelOpen"), GetParam().write_after ? 5 : 3) << "no win is lost";
    EXPECT_EQ(next_run.get_int("Add"), 1) << "values read at the start are kept too";
}

const LostFileCase k_lost_file_cases[] = {
    {"Removed", [](const fs::path& f) { fs::remove(f); }, true,
     "was removed while the game ran; created it again"},
    {"RemovedWithItsLog",
     [](const fs::path& f) {
         for (const char* side : {"", "-wal", "-shm"}) fs::remove(f.string() + side);
     },
     true, "was removed"},
    {"RemovedThenClosed", [](const fs::path& f) { fs::remove(f); }, false, "was removed"},
    {"ReplacedByAnotherStore",
     [](const fs::path& f) {
         // The other store is finished under its own name and then renamed over the file, so the
         // path changes owner in one step while the open store keeps the old file.
         const fs::path other = f.string() + ".other";
         raw_sql(other, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                        "INSERT INTO prefs VALUES ('LevelOpen', 1), ('mm', 7)");
         fs::rename(other, f);
     },
     true, "was replaced by another file"},
    {"ReplacedByJunk",
     [](const fs::path& f) {
         // Removing first makes the stream create a new file; writing straight away would
         // overwrite the one the store has open.
         fs::remove(f);
         std::ofstream(f) << "not a store";
     },
     true, "was replaced"},
};

INSTANTIATE_TEST_SUITE_P(Lost, PrefStoreLostFileTest, ::testing::ValuesIn(k_lost_file_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> damage;
    // Suffixes added to the database's name. They are written after the damage, when no store is
    // open that could touch them.
    std::vector<std::string> side_files; // made next to the file, expected to move with it
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class PrefStoreDamageTest : public PrefStoreTest, public ::testing::WithParamInterface<DamageCase> {};

// The file is damaged while closed and then opened as usual. open() must succeed, with the old
// bytes set aside under a new name and an empty store in their place.
TEST_P(PrefStoreDamageTest, DamagedFileIsMovedAsideWithOneLogLineAndAFreshStoreWorks) {
    const DamageCase& c = GetParam();
    make_store_with_keys(400);
    c.damage(file());
    for (const std::string& side : c.side_files)
        write_bytes(file().string() + side, "left by a crash " + side);
    // Read after the damage but before open(), which makes it the exact content that must turn up
    // in the file set aside.
    const std::string original = read_bytes(file());
    Log::clear_recent();

    PrefStore store;
    ASSERT_TRUE(store.open(file()));
    const fs::path aside = store.moved_aside();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside.parent_path(), dir_.path());
    EXPECT_THAT(aside.filename().string(), StartsWith("prefs.sqlite.damaged-"));
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary file.
    EXPECT_TRUE(read_bytes(aside) == original) << "the damaged file is kept as it was";
    for (const std::string& side : c.side_files)
        EXPECT_EQ(read_bytes(aside.string() + side), "left by a crash " + side) << side;

    // One line covers the whole move, side files included, and names both the old and the new path
    // so that a player's file can be found again.
    ASSERT_EQ(Log::recent().size(), 1u);
    const std::string line(Log::recent().front());
    EXPECT_THAT(line, StartsWith("warning: "));
    EXPECT_THAT(line, HasSubstr(file().string()));
    EXPECT_THAT(line, HasSubstr(aside.string()));
    EXPECT_EQ(line.find('\n'), std::string::npos);

    // The damaged store had held 3 under this key; -1 shows that nothing was carried over.
    EXPECT_EQ(store.get_int("a key long enough to fill pages quickly 3", -1), -1)
        << "the fresh store is empty";
    ASSERT_TRUE(store.set_int("Tank1", 2));
    store.close();
    // Opening the same object again must also clear moved_aside(), which speaks of the latest open
    // only.
    ASSERT_TRUE(store.open(file()));
    EXPECT_TRUE(store.moved_aside().empty()) << "the fresh store is not damaged";
    EXPECT_EQ(store.get_int("Tank1"), 2);
    EXPECT_EQ(damaged_files(dir_.path()).size(), 1u);
}

const DamageCase k_damage_cases[] = {
    {"GarbageBytes",
     [](const fs::path& f) {
         std::string junk;
         // Nine bytes 800 times make 7200, so the file is longer than a database header yet has
         // none.
         for (int i = 0; i < 800; ++i) junk += "not a db ";
         write_bytes(f, junk);
     },
     {}},
    {"TruncatedToHalf", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, {}},
    {"TruncatedInsideTheHeader", [](const fs::path& f) { fs::resize_file(f, 60); }, {}},
    {"OverwrittenPage",
     [](const fs::path& f) {
         // Opening for both reading and writing keeps the content; out alone would empty the file.
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         // With pages of 4096 bytes this skips the first three, so header and schema stay valid
         // and the damage shows only when later pages are examined. The 12,288 bytes written from
         // here cover three pages' worth.
         io.seekp(4096 * 3);
         for (int i = 0; i < 4096 * 3; ++i) io.put(static_cast<char>(i * 37 + 11));
     },
     {}},
    {"UnreadableSchema",
     [](const fs::path& f) {
         // writable_schema lets the stored CREATE statement be edited. The cut-off text cannot be
         // parsed when the schema is next loaded, although the pages themselves are intact.
         raw_sql(f, "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE prefs (key' "
                    "WHERE name = 'prefs'");
     },
     {}},
    {"ForeignTableNamedPrefs",
     [](const fs::path& f) {
         fs::remove(f);
         // SQLite finds nothing wrong with this file, but its prefs table lacks the key and value
         // columns, and the store must treat that as damage too.
         raw_sql(f, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2)");
     },
     {}},
    {"GarbageWithItsLogFiles",
     [](const fs::path& f) { write_bytes(f, std::string(3000, '\x5a')); },
     {"-wal", "-shm"}},
};

INSTANTIATE_TEST_SUITE_P(Damage, PrefStoreDamageTest, ::testing::ValuesIn(k_damage_cases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PrefStoreTest, RepeatedDamageKeepsEveryDamagedFile) {
    PrefStore store;
    for (int i = 0; i < 3; ++i) {
        // On the first pass nothing is open and the call has no effect. Later it releases the
        // fresh store of the previous pass, which the next line overwrites.
        store.close();
        write_bytes(file(), "garbage number " + std::to_string(i) + std::string(2000, '#'));
        ASSERT_TRUE(store.open(file()));
        ASSERT_FALSE(store.moved_aside().empty());
        EXPECT_THAT(read_bytes(store.moved_aside()), StartsWith("garbage number " + std::to_string(i)));
    }
    // The three passes follow each other at once, so the names given to damaged files must differ
    // even within a short time.
    EXPECT_EQ(damaged_files(dir_.path()).size(), 3u);
}

TEST_F(PrefStoreTest, FilesThatAreNotDamagedStayInPlace) {
    {
        SCOPED_TRACE("an empty file is an empty store");
        write_bytes(file(), "");
        PrefStore store;
        ASSERT_TRUE(store.open(file()));
        EXPECT_TRUE(store.moved_aside().empty());
        // The next block reads this value back, so the order of the two blocks matters.
        EXPECT_TRUE(store.set_int("Add", 1));
    }
    {
        SCOPED_TRACE("a store locked by another program is busy, not damaged");
        ASSERT_EQ(raw_sql(file(), "PRAGMA journal_mode = DELETE"), "delete");
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
        // The transaction stays open on purpose: its lock holds until the COMMIT below.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('mm', 1000)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        Log::clear_recent();
        PrefStore store;
        // A busy file makes open() fail with one log line, and it must not be renamed, since the
        // other program is still using it.
        EXPECT_FALSE(store.open(file()));
        EXPECT_EQ(Log::recent().size(), 1u);
        EXPECT_TRUE(damaged_files(dir_.path()).empty());

        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        // The object whose open() failed can be used again, and it sees both its own earlier value
        // and the row the other program committed.
        ASSERT_TRUE(store.open(file()));
        EXPECT_EQ(store.get_int("Add"), 1);
        EXPECT_EQ(store.get_int("mm"), 1000);
    }
}

} // namespace

// The browser build copies the data folder into its database on each flush: every write that
// reached the file flushes (so a reload keeps it), reads do not.
TEST_F(PrefStoreTest, EveryWriteFlushesAndReadsDoNot) {
    PrefStore store;
    ASSERT_TRUE(store.open(file()));
    // Taken after open(), so flushes caused by creating the store do not count.
    const unsigned long long before = BrowserStorage::flushes();
    ASSERT_TRUE(store.set_int("Tank1", 2));
    ASSERT_TRUE(store.set_int("Cash", 40));
    EXPECT_EQ(store.get_int("Tank1"), 2);
    EXPECT_TRUE(store.has_key("Cash"));
    // Two writes add exactly 2. The count is read after both reads, so a flush by either of them
    // would show.
    EXPECT_EQ(BrowserStorage::flushes(), before + 2);
}
