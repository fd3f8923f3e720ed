// The number words of scripted play, shared by the script reader and its actions.
#pragma once

#include "platform/core/FloatText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace script_words {
/// A finite number (the parser alone also takes "nan" and "inf").
inline bool parse_number(const std::string& s, double& out) {
    return float_text::parse(s.data(), s.data() + s.size(), out) && std::isfinite(out);
}

inline bool parse_count(const std::string& s, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return !s.empty() && ec == std::errc() && p == e && out >= 0;
}
} // namespace script_words
