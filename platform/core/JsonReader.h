// The one reader of JSON content files: scenes, templates, the scene list, animation controllers
// and clips, sound descriptions and settings. Whatever a file holds (a syntax error, a number
// beyond any range such as 1e400, lists nested a million deep, binary bytes, a folder in the
// file's place), the reader returns a message with line and column and a short, escaped quote,
// never a library exception or its id.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

class JsonReader {
  public:
    /// Lists and objects inside each other that a document may hold.
    static constexpr int k_max_depth = 200;
    /// Largest content file read, bytes.
    static constexpr std::size_t k_max_file_bytes = std::size_t{64} << 20;

    struct Options {
        /// Accept // and /* */ comments (the player's settings file).
        bool comments = false;
        /// On a syntax error, keep what was read completely before it: objects keep their finished
        /// members, an unfinished list is dropped whole.
        bool keep_partial = false;
    };

    /// Where and why a document is not valid JSON. Line and column count from 1 (column in bytes).
    struct SyntaxError {
        std::size_t line = 0;
        std::size_t column = 0;
        std::string reason;
        /// "line L, column C: reason".
        std::string text() const;
    };

    /// Parses `text` into `out`. False when it is not valid JSON (or nests deeper than
    /// k_max_depth), with the place and reason in `error`; `out` is then null, or with
    /// keep_partial what was read before the error.
    static bool parse(std::string_view text, nlohmann::json& out, SyntaxError& error, Options options);
    static bool parse(std::string_view text, nlohmann::json& out, SyntaxError& error) {
        return parse(text, out, error, Options{});
    }

    /// A readable one-line reason for an exception met while reading content: the library's id
    /// and position are dropped, quoted bytes escaped and shortened.
    static std::string reason(const std::exception& e);

    /// Reads the bytes of `file`. False with a reason: missing, a folder, unreadable, too large.
    static bool read_text(const std::filesystem::path& file, std::string& text, std::string& why);

    /// Reads and parses `file`. False with `why` ("cannot open the file: ...", "malformed JSON at
    /// line L, column C: reason", ...), which does not repeat the file name.
    static bool read_file(const std::filesystem::path& file, nlohmann::json& out, std::string& why,
                          Options options);
    static bool read_file(const std::filesystem::path& file, nlohmann::json& out, std::string& why) {
        return read_file(file, out, why, Options{});
    }
};
