// An integer key-value store in one SQLite file: every write is committed on its own, a kill at
// any moment leaves the file consistent, and a damaged file is kept aside while a fresh one starts.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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
    /// store is started. False when no store could be opened (the store then stays closed).
    /// Opening an open store closes it first.
    bool open(const std::filesystem::path& path);
    /// Opens an empty store that lives in memory until closed (tests, runs that must not touch
    /// the player's files).
    bool open_in_memory();
    void close();
    bool is_open() const { return db_ != nullptr; }
    /// The file in use; empty when closed or in memory.
    const std::filesystem::path& path() const { return path_; }
    /// Where the last open() moved a damaged file; empty if it did not.
    const std::filesystem::path& moved_aside() const { return moved_aside_; }

    /// The stored value, or `fallback` when the key is absent, the store is closed or the read
    /// fails. A stored number beyond the 32-bit range reads as the nearest 32-bit value.
    int get_int(std::string_view key, int fallback = 0) const;
    /// Stores `value` under `key` in its own committed transaction. False (with a warning) when
    /// the store is closed or the write fails.
    bool set_int(std::string_view key, int value);
    bool has_key(std::string_view key) const;

  private:
    enum class Setup { ok, damaged, failed };

    Setup connect(const std::string& target, std::string& reason);
    Setup configure(std::string& reason);
    bool move_aside(std::string& destination_text);
    void warn_sql(std::string_view what, std::string_view key) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_stmt_ = nullptr;
    sqlite3_stmt* set_stmt_ = nullptr;
    sqlite3_stmt* has_stmt_ = nullptr;
    std::filesystem::path path_;
    std::filesystem::path moved_aside_;
};
