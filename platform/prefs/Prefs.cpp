// The process-wide preference store: a thin layer over one PrefStore.
#include "platform/prefs/Prefs.h"

#include "platform/app/Paths.h"

namespace fs = std::filesystem;

// Every call here forwards to one function-local static, built on first use, so static
// initialisers elsewhere can reach it before this file's own would have run.
PrefStore& Prefs::store() {
    static PrefStore instance;
    return instance;
}

bool Prefs::open(const fs::path& folder_or_file) {
    std::error_code ec;
    // The error_code overload returns false instead of throwing when the path is missing, so a
    // nonexistent "saves" is opened as a file, while "saves/" has no filename and counts as a
    // folder without touching the disk.
    const bool folder = !folder_or_file.has_filename() || fs::is_directory(folder_or_file, ec);
    return store().open(folder ? folder_or_file / PrefStore::k_file_name : folder_or_file);
}

bool Prefs::open() {
    return store().open(Paths::data_dir() / PrefStore::k_file_name);
}

void Prefs::close() {
    store().close();
}

bool Prefs::is_open() {
    return store().is_open();
}

fs::path Prefs::path() {
    return store().path();
}

int Prefs::get_int(std::string_view key, int fallback) {
    return store().get_int(key, fallback);
}

bool Prefs::set_int(std::string_view key, int value) {
    return store().set_int(key, value);
}

bool Prefs::set_ints(const std::vector<PrefStore::Entry>& entries) {
    return store().set_ints(entries);
}

bool Prefs::has_key(std::string_view key) {
    return store().has_key(key);
}

void Prefs::reset() {
    // Reopens the same object, so references taken from store() stay valid across a reset.
    store().open_in_memory();
}
