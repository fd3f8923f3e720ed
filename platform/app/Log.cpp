#include "platform/app/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace {
struct LogState {
    std::deque<std::string> recent;
    std::ofstream file;
    bool echo = true;
};

LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void Log::info(std::string_view text) {
    write(std::string(text));
}

void Log::warning(std::string_view text) {
    write("warning: " + std::string(text));
}

void Log::error(std::string_view text) {
    write("error: " + std::string(text));
}

bool Log::open_file(const std::filesystem::path& path) {
    auto& s = state();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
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

const std::deque<std::string>& Log::recent() {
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

void Log::write(std::string line) {
    auto& s = state();
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file.is_open()) {
        s.file << line << '\n';
        s.file.flush();
    }
    s.recent.push_back(std::move(line));
    if (s.recent.size() > k_kept) s.recent.pop_front();
}
