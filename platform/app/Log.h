// The platform log: game diagnostic lines verbatim, engine warnings with a prefix.
// Lines go to stderr (unless muted) and to a log file once one is opened; the most recent
// lines are also kept in memory so that tests and the script runner can read them.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

class Log {
  public:
    /// A diagnostic line exactly as the caller wrote it.
    static void info(std::string_view text);
    /// An engine warning: written as "warning: <text>".
    static void warning(std::string_view text);
    /// An engine error: written as "error: <text>".
    static void error(std::string_view text);

    /// Starts appending every line to this file (the folder is created). False if it cannot open.
    static bool open_file(const std::filesystem::path& path);
    static void close_file();
    /// Whether lines are echoed to stderr (on by default; tests mute it).
    static void set_echo(bool echo);

    /// The most recent lines (at most k_kept), oldest first, as written (warnings with prefix).
    static const std::deque<std::string>& recent();
    static void clear_recent();
    /// True if some kept line equals `line` exactly.
    static bool contains(std::string_view line);
    /// Number of kept lines equal to `line`.
    static std::size_t count(std::string_view line);

    static constexpr std::size_t k_kept = 20000;

  private:
    static void write(std::string line);
};
