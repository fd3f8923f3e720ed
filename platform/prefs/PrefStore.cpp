// The preference store on SQLite: setup checks, damaged-file recovery and the three statements.
#include "platform/prefs/PrefStore.h"

#include "platform/app/BrowserStorage.h"
#include "platform/app/Log.h"
#include "platform/app/PlayerNotice.h"
#include "platform/core/Excerpt.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Journal choice: write-ahead log with synchronous=FULL. A commit appends the changed page to
// the -wal file and syncs it once, where a rollback journal needs a journal write, its sync, the
// database write and its sync for every single-key change; on a phone's flash that is half the
// syncs for the same guarantee. A killed process loses nothing either way (the commit is in the
// file before set_int returns, and the next open replays or ignores the log), and FULL also
// holds through a power cut, which NORMAL in WAL mode does not. The price is the -wal/-shm pair
// next to the file, which recovery moves aside together with it.
constexpr const char* k_schema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
constexpr const char* k_get_sql = "SELECT value FROM prefs WHERE key = ?1";
// The upsert also proves the table has a unique key column: a foreign table named "prefs"
// fails to prepare here and counts as damaged.
constexpr const char* k_set_sql =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* k_has_sql = "SELECT 1 FROM prefs WHERE key = ?1";

// Files SQLite may keep next to the database; they belong to it and move with it.
constexpr const char* k_side_files[] = {"-wal", "-shm", "-journal"};

// Damage is what SQLite reports about the file's contents. Everything else (locked by another
// process, read-only folder, out of memory) says nothing about the file, which is left alone.
bool is_damage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Resets a statement when the call using it ends, whatever way it ends.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    /// Binds the key as text of its exact length (an empty key stays an empty text, not NULL).
    bool bind_key(std::string_view key) {
        if (key.size() > static_cast<std::size_t>(INT_MAX)) return false;
        return sqlite3_bind_text(stmt_, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()),
                                 SQLITE_STATIC) == SQLITE_OK;
    }

  private:
    sqlite3_stmt* stmt_;
};

std::string utc_stamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
#ifdef _WIN32
    gmtime_s(&parts, &now);
#else
    gmtime_r(&now, &parts);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// A file that is absent or empty becomes a new store; one that does not start with SQLite's magic
// is damaged before SQLite is let near it, since opening it would already rewrite its -shm and
// drop its -wal.
bool has_sqlite_header(const std::string& target) {
    constexpr char k_magic[] = "SQLite format 3";
    std::error_code ec;
    if (target == ":memory:" || !fs::is_regular_file(target, ec) || fs::file_size(target, ec) == 0 || ec)
        return true;
    std::ifstream in(target, std::ios::binary);
    char header[sizeof k_magic] = {};
    in.read(header, sizeof header);
    return in.gcount() == static_cast<std::streamsize>(sizeof header) &&
           std::memcmp(header, k_magic, sizeof header) == 0;
}

} // namespace

PrefStore::~PrefStore() {
    close();
}

bool PrefStore::open(const fs::path& path) {
    close();
    moved_aside_.clear();
    if (path.empty()) {
        Log::warning("preference store: no file given; progress is kept in memory for this session");
        unwritable_cause_ = "no file given";
        memory_only_ = true;
        return false;
    }
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // A folder that cannot be made leaves nothing to read; the connection below says why.

    path_ = path;
    std::string reason;
    Setup setup = connect(path.string(), reason);
    if (setup == Setup::damaged) {
        std::string destination;
        if (move_aside(destination)) {
            Log::warning("preference store " + path.string() + " is damaged (" + reason + "); moved it to " +
                         destination + " and started a fresh one");
            setup = connect(path.string(), reason);
        } else {
            Log::warning("preference store " + path.string() + " is damaged (" + reason +
                         ") and could not be moved aside (" + destination +
                         "); progress is kept in memory for this session");
            unwritable_cause_ = write_failure_cause(path, 0, destination);
            memory_only_ = true;
            return false;
        }
    }
    if (setup == Setup::ok) {
        identity_ = identity_of(path_);
        read_values();
        return true;
    }
    if (busy_) {
        // Another program holds the file: it is neither damaged nor to be read behind its back.
        Log::warning("cannot open preference store " + path.string() + ": " + reason +
                     "; progress is kept in memory for this session");
        unwritable_cause_ = "another program holds the file";
        memory_only_ = true;
        return false;
    }
    // Not damaged, yet not writable: serve what the file holds and keep this session's writes.
    std::string read_reason;
    unwritable_cause_ = write_failure_cause(path, last_rc_, reason);
    if (connect_read_only(path, read_reason)) {
        read_only_ = true;
        Log::warning("preference store " + path.string() + " cannot be written (" + unwritable_cause_ +
                     "): progress is read from it and this session's changes are kept in memory");
        read_values();
        return true;
    }
    Log::warning("cannot open preference store " + path.string() + ": " + reason +
                 "; progress is kept in memory for this session");
    memory_only_ = true;
    return false;
}

bool PrefStore::connect_read_only(const fs::path& path, std::string& reason) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        reason = "no readable file";
        return false;
    }
    // Plainly first (sees a write-ahead log a kill left behind); then as an unchanging file, which
    // needs no shared-memory file beside it (a read-only folder, a full disk).
    std::string uri = "file:"; // '?', '#' and '%' in the file name are escaped in a URI
    for (char c : path.string()) {
        if (c == '?' || c == '#' || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    const std::string targets[] = {path.string(), uri + "?immutable=1"};
    const int flags[] = {SQLITE_OPEN_READONLY, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI};
    for (int i = 0; i < 2; ++i) {
        const int rc = sqlite3_open_v2(targets[i].c_str(), &db_, flags[i], nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, k_busy_timeout_ms);
            if (configure(reason, false) == Setup::ok) return true;
            if (busy_) {
                close_connection();
                return false;
            }
        } else {
            reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        }
        close_connection();
    }
    return false;
}

bool PrefStore::open_in_memory() {
    close();
    moved_aside_.clear();
    std::string reason;
    if (connect(":memory:", reason) != Setup::ok) {
        Log::warning("cannot open an in-memory preference store: " + reason);
        return false;
    }
    return true;
}

void PrefStore::close() {
    // A file removed while the game ran would take every value of this run with it.
    if (set_stmt_ && !values_.empty()) check_identity();
    if (!unsaved_.empty() && db_ && !read_only_ && !save_unsaved()) {
        Log::warning("preference store " + path_.string() + ": " + std::to_string(unsaved_.size()) +
                     " values of this session could not be saved");
    }
    unsaved_.clear();
    values_.clear();
    identity_ = {};
    unwritable_cause_.clear();
    read_only_ = false;
    memory_only_ = false;
    warned_unsaved_ = false;
    close_connection();
    path_.clear();
}

void PrefStore::close_connection() {
    for (sqlite3_stmt** stmt : {&get_stmt_, &set_stmt_, &has_stmt_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

PrefStore::Setup PrefStore::connect(const std::string& target, std::string& reason) {
    busy_ = false;
    if (!has_sqlite_header(target)) {
        reason = "not a database file";
        return Setup::damaged;
    }
    const int rc = sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Setup setup = Setup::failed;
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    } else {
        sqlite3_busy_timeout(db_, k_busy_timeout_ms);
        setup = configure(reason, true);
    }
    if (setup == Setup::damaged) {
        // Closing would otherwise fold the -wal into the damaged file and delete it; both are
        // kept aside as they are.
        int keep_log = 1;
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &keep_log);
    }
    if (setup != Setup::ok) close_connection();
    return setup;
}

PrefStore::Setup PrefStore::configure(std::string& reason, bool writable) {
    busy_ = false;
    auto fail = [&](int rc, bool schema_step) {
        reason = sqlite3_errmsg(db_);
        busy_ = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        last_rc_ = rc;
        // A plain SQL error on our own fixed statements means the file holds some other schema.
        return is_damage(rc) || (schema_step && (rc & 0xff) == SQLITE_ERROR) ? Setup::damaged : Setup::failed;
    };

    // Reading the first row of the check also reads the header and the schema, so a file that is
    // not a database or whose schema is unreadable fails here already.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc, false);
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        std::string result = text ? text : "";
        sqlite3_finalize(check);
        if (result != "ok") {
            // The report spans lines; the log wants one.
            for (char& c : result)
                if (c == '\n' || c == '\r') c = ' ';
            reason = "integrity check: " + result.substr(0, 200);
            return Setup::damaged;
        }
    } else {
        sqlite3_finalize(check);
        return fail(rc, false);
    }

    // Nothing is written before the file is known to hold our table or none of that name: a
    // file found unfit must be kept aside exactly as it was.
    sqlite3_stmt* lookup = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", -1, &lookup,
                            nullptr);
    if (rc != SQLITE_OK) return fail(rc, false);
    rc = sqlite3_step(lookup);
    const bool has_table = rc == SQLITE_ROW && sqlite3_column_int(lookup, 0) > 0;
    sqlite3_finalize(lookup);
    if (rc != SQLITE_ROW) return fail(rc, false);
    if (writable && sqlite3_db_readonly(db_, "main") == 1) {
        // SQLite opens a file it may not write read only without saying so.
        last_rc_ = SQLITE_READONLY;
        reason = write_failure_cause(path_, SQLITE_READONLY, "the file is read only");
        return Setup::failed;
    }
    if (!writable) {
        // Read only: a file without our table simply holds nothing yet.
        if (!has_table) return Setup::ok;
        for (auto [sql, stmt] : {std::pair{k_get_sql, &get_stmt_}, {k_has_sql, &has_stmt_}}) {
            rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) return fail(rc, true);
        }
        return Setup::ok;
    }
    if (!has_table) {
        rc = sqlite3_exec(db_, k_schema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, true);
    }
    for (auto [sql, stmt] :
         {std::pair{k_get_sql, &get_stmt_}, {k_set_sql, &set_stmt_}, {k_has_sql, &has_stmt_}}) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, true);
    }

    // In memory the answer is "memory"; on a file system without shared memory SQLite keeps its
    // rollback journal. Both still commit every write whole, so the answer is not checked.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, false);
    rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, false);
    return Setup::ok;
}

bool PrefStore::move_aside(std::string& destination_text) {
    const std::string base = path_.string() + ".damaged-" + utc_stamp();
    std::string destination = base;
    auto taken = [](const std::string& name) {
        if (present(name)) return true;
        for (const char* side : k_side_files)
            if (present(name + side)) return true;
        return false;
    };
    for (int n = 1; taken(destination); ++n) destination = base + "-" + std::to_string(n);

    // The side files go first: should the process die half way, the damaged file is still in
    // place and found damaged again, while a log left without its database is deleted by SQLite
    // when it creates the fresh one.
    std::error_code ec;
    for (const char* side : k_side_files) {
        const fs::path from = path_.string() + side;
        if (!present(from)) continue;
        fs::rename(from, destination + side, ec);
        if (ec) fs::remove(from, ec);
        if (ec) {
            destination_text = from.string() + ": " + ec.message();
            return false;
        }
    }
    fs::rename(path_, destination, ec);
    if (ec) {
        destination_text = ec.message();
        return false;
    }
    moved_aside_ = destination;
    destination_text = destination;
    return true;
}

int PrefStore::get_int(std::string_view key, int fallback) const {
    if (auto kept = unsaved_.find(key); kept != unsaved_.end()) return kept->second;
    if (!get_stmt_) return fallback;
    StatementUse use(get_stmt_);
    if (!use.bind_key(key)) return fallback;
    const int rc = sqlite3_step(get_stmt_);
    if (rc == SQLITE_DONE) return fallback;
    if (rc != SQLITE_ROW) {
        warn_sql("read", key);
        return fallback;
    }
    // Only a whole number is a stored integer; text or a fraction put there by another tool is not.
    if (sqlite3_column_type(get_stmt_, 0) != SQLITE_INTEGER) return fallback;
    const sqlite3_int64 value = sqlite3_column_int64(get_stmt_, 0);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool PrefStore::set_int(std::string_view key, int value) {
    if (!set_stmt_ && !read_only_ && !memory_only_) {
        Log::warning("preference store is closed: \"" + excerpt(key) + "\" = " + std::to_string(value) +
                     " not saved");
        return false;
    }
    values_.insert_or_assign(std::string(key), value);
    if (!set_stmt_) {
        keep_in_memory(key, value, unwritable_cause_.empty() ? "no file could be opened" : unwritable_cause_);
        return false;
    }
    if (!check_identity()) {
        keep_in_memory(key, value, unwritable_cause_);
        return false;
    }
    // Values kept from failed writes go first, so that they never overwrite this newer one.
    if (!unsaved_.empty() && !save_unsaved()) {
        keep_in_memory(key, value, "earlier values are still waiting to be saved");
        return false;
    }
    StatementUse use(set_stmt_);
    if (!use.bind_key(key) || sqlite3_bind_int(set_stmt_, 2, value) != SQLITE_OK) {
        keep_in_memory(key, value, sqlite3_errmsg(db_));
        return false;
    }
    const int rc = sqlite3_step(set_stmt_);
    if (rc != SQLITE_DONE) {
        keep_in_memory(key, value, write_failure_cause(path_, rc, sqlite3_errmsg(db_)));
        return false;
    }
    BrowserStorage::flush();
    return true;
}

bool PrefStore::write_one(std::string_view key, int value) {
    StatementUse use(set_stmt_);
    return use.bind_key(key) && sqlite3_bind_int(set_stmt_, 2, value) == SQLITE_OK &&
           sqlite3_step(set_stmt_) == SQLITE_DONE;
}

bool PrefStore::set_ints(const std::vector<Entry>& entries) {
    if (!set_stmt_ && !read_only_ && !memory_only_) {
        Log::warning("preference store is closed: " + std::to_string(entries.size()) + " values not saved");
        return false;
    }
    for (const Entry& e : entries) values_.insert_or_assign(std::string(e.key), e.value);
    const auto keep_all = [&](std::string_view why) {
        for (const Entry& e : entries) keep_in_memory(e.key, e.value, why);
        return false;
    };
    if (!set_stmt_)
        return keep_all(unwritable_cause_.empty() ? "no file could be opened" : unwritable_cause_);
    if (!check_identity()) return keep_all(unwritable_cause_);
    if (!unsaved_.empty() && !save_unsaved()) return keep_all("earlier values are still waiting to be saved");
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return keep_all(sqlite3_errmsg(db_));
    for (const Entry& e : entries) {
        if (!write_one(e.key, e.value)) {
            const std::string why = sqlite3_errmsg(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return keep_all(why);
        }
    }
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = write_failure_cause(path_, rc, sqlite3_errmsg(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return keep_all(why);
    }
    BrowserStorage::flush();
    return true;
}

void PrefStore::keep_in_memory(std::string_view key, int value, std::string_view why) {
    unsaved_.insert_or_assign(std::string(key), value);
    if (warned_unsaved_) return;
    warned_unsaved_ = true;
    const std::string where = path_.empty() ? std::string("in memory") : path_.string();
    Log::warning("preference store " + where + ": cannot save \"" + excerpt(key) + "\" (" + std::string(why) +
                 "); this session's changes are kept in memory" +
                 (read_only() ? "" : " and saved with the next write that succeeds"));
}

bool PrefStore::save_unsaved() {
    if (!set_stmt_) return unsaved_.empty();
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    for (const auto& [key, value] : unsaved_) {
        StatementUse use(set_stmt_);
        if (!use.bind_key(key) || sqlite3_bind_int(set_stmt_, 2, value) != SQLITE_OK ||
            sqlite3_step(set_stmt_) != SQLITE_DONE) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    Log::info("preference store " + path_.string() + ": " + std::to_string(unsaved_.size()) +
              " values kept in memory are saved now");
    unsaved_.clear();
    warned_unsaved_ = false;
    BrowserStorage::flush();
    return true;
}

bool PrefStore::has_key(std::string_view key) const {
    if (unsaved_.count(key) > 0) return true;
    if (!has_stmt_) return false;
    StatementUse use(has_stmt_);
    if (!use.bind_key(key)) return false;
    const int rc = sqlite3_step(has_stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) warn_sql("read", key);
    return rc == SQLITE_ROW;
}

void PrefStore::warn_sql(std::string_view what, std::string_view key) const {
    const std::string where = path_.empty() ? std::string("in memory") : path_.string();
    Log::warning("preference store " + where + ": cannot " + std::string(what) + " \"" + std::string(key) +
                 "\": " + sqlite3_errmsg(db_));
}

// [SECTION] The file behind the store

PrefStore::FileIdentity PrefStore::identity_of(const fs::path& path) {
    FileIdentity id;
#ifndef _WIN32
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        id.device = static_cast<unsigned long long>(info.st_dev);
        id.inode = static_cast<unsigned long long>(info.st_ino);
        id.known = true;
    }
#else
    // An open file cannot be removed or replaced on Windows; presence is all there is to check.
    std::error_code ec;
    id.known = fs::is_regular_file(path, ec);
#endif
    return id;
}

std::string PrefStore::write_failure_cause(const fs::path& file, int rc, std::string_view fallback) {
    if ((rc & 0xff) == SQLITE_FULL) return "the disk is full";
#ifndef _WIN32
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    const bool file_there = fs::exists(file, ec);
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) == 0) {
        if ((disk.f_flag & ST_RDONLY) != 0) return "the disk holding " + folder.string() + " is read only";
        if (disk.f_bavail == 0) return "the disk is full";
    }
    struct statvfs file_disk {};
    if (file_there && ((::statvfs(file.c_str(), &file_disk) == 0 && (file_disk.f_flag & ST_RDONLY) != 0) ||
                       ::access(file.c_str(), W_OK) != 0))
        return "the file is read only";
    if (::access(folder.c_str(), W_OK) != 0) return "the folder " + folder.string() + " is read only";
#else
    (void)file;
#endif
    return std::string(fallback);
}

void PrefStore::read_values() {
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value, typeof(value) FROM prefs", -1, &all, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(all); // a read-only file without the table yet holds nothing
        return;
    }
    int reported = 0;
    while (sqlite3_step(all) == SQLITE_ROW) {
        const auto* key_text = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        const std::string key(key_text ? key_text : "",
                              static_cast<std::size_t>(sqlite3_column_bytes(all, 0)));
        if (sqlite3_column_type(all, 1) == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(all, 1);
            values_.insert_or_assign(key,
                                     static_cast<int>(std::clamp<sqlite3_int64>(value, INT_MIN, INT_MAX)));
            continue;
        }
        // A hand-edited file: the game reads this key as its default and overwrites it with its
        // next write, so the player is told now, before the value is gone.
        if (++reported > 20) continue; // a file full of them needs no thousand lines
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(all, 2));
        const auto* shown = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
        Log::warning(
            "preference store " + path_.string() + ": \"" + excerpt(key) + "\" holds " + (type ? type : "?") +
            " \"" + excerpt(shown ? shown : "") +
            "\", not a whole number; it reads as the default and is replaced by the game's next write");
    }
    if (reported > 20)
        Log::warning("preference store " + path_.string() + ": " + std::to_string(reported - 20) +
                     " more values of the wrong type");
    sqlite3_finalize(all);
}

bool PrefStore::check_identity() {
    if (path_.empty() || !identity_.known) return true;
    const FileIdentity now = identity_of(path_);
    if (now == identity_) return true;
    const bool removed = !now.known;
    // Closing first lets SQLite fold its log into the old file and remove the -wal and -shm by
    // name, so that the new file does not pick up the old one's log.
    close_connection();
    std::string reason;
    Setup setup = connect(path_.string(), reason);
    if (setup == Setup::damaged) {
        std::string destination;
        setup = move_aside(destination) ? connect(path_.string(), reason) : Setup::failed;
        if (setup != Setup::ok && reason.empty()) reason = destination;
    }
    const std::string what = removed ? "was removed" : "was replaced by another file";
    if (setup != Setup::ok) {
        unwritable_cause_ = write_failure_cause(path_, last_rc_, reason);
        memory_only_ = true;
        identity_ = {};
        Log::warning("preference store " + path_.string() + " " + what +
                     " while the game ran and cannot be made again (" + unwritable_cause_ +
                     "); this session's progress is kept in memory");
        PlayerNotice::post("Your progress file " + what + " while the game ran and cannot be made again (" +
                           unwritable_cause_ + "): progress of this session will not be kept.");
        return false;
    }
    identity_ = identity_of(path_);
    // This run's values go over whatever the file now holds; they are what the player has seen.
    for (const auto& [key, value] : values_) unsaved_.try_emplace(key, value);
    const std::size_t count = unsaved_.size();
    const bool saved = save_unsaved();
    Log::warning("preference store " + path_.string() + " " + what + " while the game ran; " +
                 (removed ? "created it again" : "wrote into the new file") + " with this session's " +
                 std::to_string(count) + " values" + (saved ? "" : ", which could not be saved yet"));
    PlayerNotice::post(removed ? "Your progress file was removed while the game ran: it has been saved again."
                               : "Your progress file was replaced while the game ran: your progress has been "
                                 "saved into the new one.");
    return true;
}
