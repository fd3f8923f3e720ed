// The game's one preference store, reached from anywhere: open once at startup, then read and
// write integers by key.
#pragma once

#include "platform/prefs/PrefStore.h"

#include <filesystem>
#include <string_view>

class Prefs {
  public:
    /// Opens the store. An existing folder, or a path ending in a separator, gets
    /// PrefStore::k_file_name inside it; any other path is the file itself.
    static bool open(const std::filesystem::path& folder_or_file);
    /// Opens PrefStore::k_file_name in Paths::data_dir().
    static bool open();
    static void close();
    static bool is_open();
    /// The file in use; empty when closed or in memory.
    static std::filesystem::path path();

    /// The stored value, or `fallback` when absent or unreadable (also while closed).
    static int get_int(std::string_view key, int fallback = 0);
    /// Stores and commits one value; false with a warning while closed or when the write fails.
    static bool set_int(std::string_view key, int value);
    /// Stores every value in one committed transaction: all of them land or none do.
    static bool set_ints(const std::vector<PrefStore::Entry>& entries);
    static bool has_key(std::string_view key);

    /// Replaces the store with a fresh, empty one in memory: no stored progress, writes work and
    /// no file is touched. Tests call it before each case.
    static void reset();

    /// The store itself, for the few callers that need more than the calls above.
    static PrefStore& store();
};
