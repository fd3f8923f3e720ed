// The platform log: game diagnostic lines verbatim, engine warnings with a prefix.
// Lines go to stderr (unless muted) and to a log file once one is opened; the most recent
// lines are also kept in memory so that tests and the script runner can read them. Lines written
// in play (a death, a tank's return) are joined from pieces straight into that memory, so logging
// does not touch the heap.
#pragma once

#include "platform/app/LogLines.h"

#include <charconv>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string_view>

class Log {
  public:
    /// A diagnostic line exactly as the caller wrote it.
    static void info(std::string_view text);
    /// A diagnostic line joined from pieces: Log::info({"enemycount: ", Log::Number(n)}).
    static void info(std::initializer_list<std::string_view> pieces);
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
    static const LogLines& recent();
    static void clear_recent();
    /// True if some kept line equals `line` exactly.
    static bool contains(std::string_view line);
    /// Number of kept lines equal to `line`.
    static std::size_t count(std::string_view line);

    static constexpr std::size_t k_kept = 20000;
    /// Characters kept for those lines; the oldest lines go first when either runs out.
    static constexpr std::size_t k_kept_chars = 2 * 1024 * 1024;

    /// An integer written as a line's piece without a temporary string.
    class Number {
      public:
        explicit Number(long long value) {
            size_ = static_cast<std::size_t>(std::to_chars(text_, text_ + sizeof text_, value).ptr - text_);
        }
        operator std::string_view() const { return {text_, size_}; }

      private:
        char text_[24];
        std::size_t size_ = 0;
    };

  private:
    static void write(std::string_view prefix, std::initializer_list<std::string_view> pieces);
};
