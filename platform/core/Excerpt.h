// Short, printable quotations of outside data for messages: a bad value in a content file or a
// script is quoted, never dumped whole, and no raw control or binary byte reaches a log line.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <string_view>

/// Characters an excerpt shows before it is cut with "...".
inline constexpr std::size_t k_excerpt_chars = 40;

/// `text` with control characters and bytes that are not valid UTF-8 written as escapes (\n, \t,
/// \x01, \xff), a backslash and a double quote escaped, and cut after `max_chars` characters.
std::string excerpt(std::string_view text, std::size_t max_chars = k_excerpt_chars);

/// `text` with control characters and invalid UTF-8 escaped as excerpt() does, but quotes and
/// backslashes kept: for whole messages that already quote what they name.
std::string printable(std::string_view text, std::size_t max_chars);

/// A JSON value written as JSON as far as `max_chars` characters reach (strings escaped as
/// above); a deep or long value costs no more than the excerpt itself.
std::string json_excerpt(const nlohmann::json& value, std::size_t max_chars = k_excerpt_chars);
