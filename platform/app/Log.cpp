/*
 * Every public logging call ends in one write(), which stores the line in the in-memory ring and
 * sends the stored copy to stderr, unless muted, and to the log file if one is open. The queries
 * read the ring alone, so a line that has been pushed out of it no longer counts.
 */
#include "platform/app/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace {
struct LogState {
    LogLines recent{Log::k_kept, Log::k_kept_chars};
    std::ofstream file;
    bool echo = true;
};

LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void Log::info(std::string_view text) {
    write({}, {text});
}

void Log::info(std::initializer_list<std::string_view> pieces) {
    write({}, pieces);
}

void Log::warning(std::string_view text) {
    write("warning: ", {text});
}

void Log::error(std::string_view text) {
    write("error: ", {text});
}

bool Log::open_file(const std::filesystem::path& path) {
    auto& s = state();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // close() sets the fail bit when no file was open, so clear() comes before the new open.
    s.file.close();
    s.file.clear();
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

void Log::close_file() {
    state().file.close();
}

void Log::set_echo(bool echo) {
    state().echo = echo;
}

const LogLines& Log::recent() {
    return state().recent;
}

void Log::clear_recent() {
    state().recent.clear();
}

bool Log::contains(std::string_view line) {
    return count(line) > 0;
}

std::size_t Log::count(std::string_view line) {
    const auto& r = state().recent;
    return static_cast<std::size_t>(std::count(r.begin(), r.end(), line));
}

void Log::write(std::string_view prefix, std::initializer_list<std::string_view> pieces) {
    auto& s = state();
    // The view points into the ring and a later push may overwrite it, so it is used at once.
    const std::string_view line = s.recent.push(prefix, pieces);
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file.is_open()) {
        s.file.write(line.data(), static_cast<std::streamsize>(line.size()));
        s.file.put('\n');
        // Flushed line by line, so that a crash loses nothing already logged.
        s.file.flush();
    }
}
