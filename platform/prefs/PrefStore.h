// An integer key-value store in one SQLite file: every write is committed on its own, a kill at
// any moment leaves the file consistent, and a damaged file is kept aside while a fresh one starts.
// When the disk misbehaves the store serves what it can: a file it cannot write is read only
// (this session's writes live in memory), a write that fails is kept in memory and retried with
// the next write and at close, and a file it cannot read at all leaves a store in memory. A value
// written this session always reads back, so no stored progress looks lost because a write failed.
// A file removed or replaced behind the store's back (a cleaner app, a sync tool) is noticed at the
// next commit: the store opens the file at its path again and writes every value of this run into
// it, so nothing goes to a file that no longer exists.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class PrefStore {
  public:
    /// File name of the store inside the data folder.
    static constexpr const char* k_file_name = "prefs.sqlite";
    /// How long a statement waits for another process holding the file locked, milliseconds.
    static constexpr int k_busy_timeout_ms = 500;

    PrefStore() = default;
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// Opens (creating if needed) the store at `path`; its folder is created. A file that is not a
    /// usable store is moved aside to "<name>.damaged-<UTC time>" with one warning and a fresh
    /// store is started. A file that cannot be written (read-only file or folder, full disk) is
    /// opened read only, with one warning. False when the file cannot be read at all (a folder in
    /// its place, no permission): the store then keeps this session's values in memory, with one
    /// warning. Opening an open store closes it first.
    bool open(const std::filesystem::path& path);
    /// Opens an empty store that lives in memory until closed (tests, runs that must not touch
    /// the player's files).
    bool open_in_memory();
    /// Tries once more to save values kept in memory, then closes.
    void close();
    /// True while a file (or the in-memory database) backs the store, also when read only.
    bool is_open() const { return db_ != nullptr; }
    /// True when this session's writes cannot reach the file (read only, or no file at all).
    bool read_only() const { return read_only_ || memory_only_; }
    /// Values written this session that the file does not hold yet.
    std::size_t unsaved_count() const { return unsaved_.size(); }
    /// The file in use; empty when closed or in memory.
    const std::filesystem::path& path() const { return path_; }
    /// Where the last open() moved a damaged file; empty if it did not.
    const std::filesystem::path& moved_aside() const { return moved_aside_; }

    /// The value written this session or stored, or `fallback` when the key is absent or the read
    /// fails. A stored number beyond the 32-bit range reads as the nearest 32-bit value.
    int get_int(std::string_view key, int fallback = 0) const;
    /// Stores `value` under `key` in its own committed transaction (after any values kept in
    /// memory by earlier failed writes). False when it could only be kept in memory: read only,
    /// no file, or the write failed (one warning until a write succeeds again).
    bool set_int(std::string_view key, int value);
    /// One key and its value, for set_ints.
    struct Entry {
        std::string_view key;
        int value;
    };
    /// Stores every value in one committed transaction: after a kill at any moment the file holds
    /// all of them or none (with any values kept in memory by earlier failed writes, first). False
    /// when they could only be kept in memory, as for set_int.
    bool set_ints(const std::vector<Entry>& entries);
    bool has_key(std::string_view key) const;

    /// Why this session's writes cannot reach the file ("the disk is full", "the file is read
    /// only", ...); empty while they can.
    const std::string& unwritable_cause() const { return unwritable_cause_; }
    /// The cause of a failed write or open with SQLite's code `rc`, as the player would name it:
    /// a full disk, a read-only file, folder or disk; otherwise SQLite's own words (`fallback`).
    static std::string write_failure_cause(const std::filesystem::path& file, int rc,
                                           std::string_view fallback);

  private:
    /// Which file the open connection serves, to notice it being removed or replaced.
    struct FileIdentity {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        bool known = false;
        bool operator==(const FileIdentity& o) const {
            return known == o.known && device == o.device && inode == o.inode;
        }
    };
    static FileIdentity identity_of(const std::filesystem::path& path);
    /// True when the file is still the one opened; otherwise reopens it and writes this run's values.
    bool check_identity();
    /// Reads every value the file holds into values_, and reports values of the wrong type.
    void read_values();

    enum class Setup { ok, damaged, failed };

    Setup connect(const std::string& target, std::string& reason);
    Setup configure(std::string& reason, bool writable);
    /// Opens the file for reading only: plainly, then (a folder where SQLite cannot keep its
    /// shared-memory file) as an unchanging file.
    bool connect_read_only(const std::filesystem::path& path, std::string& reason);
    /// Binds and steps the insert of one value inside the caller's transaction.
    bool write_one(std::string_view key, int value);
    /// Writes the values kept in memory in one transaction; true when none remain.
    bool save_unsaved();
    void close_connection();
    void keep_in_memory(std::string_view key, int value, std::string_view why);
    bool move_aside(std::string& destination_text);
    void warn_sql(std::string_view what, std::string_view key) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_stmt_ = nullptr;
    sqlite3_stmt* set_stmt_ = nullptr;
    sqlite3_stmt* has_stmt_ = nullptr;
    std::filesystem::path path_;
    std::filesystem::path moved_aside_;
    std::map<std::string, int, std::less<>> unsaved_;
    std::map<std::string, int, std::less<>> values_; // every value of this run: read or written
    FileIdentity identity_;
    std::string unwritable_cause_;
    bool read_only_ = false;
    bool memory_only_ = false;    // open() found no file it could read
    bool busy_ = false;           // the last setup failed because another program holds the file
    int last_rc_ = 0;             // SQLite's code for the last setup failure
    bool warned_unsaved_ = false; // one warning per run of failing writes
};
