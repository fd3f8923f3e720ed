// A bad value quoted in a message: short, and with control and non-ASCII bytes escaped, so that
// a binary file or a huge value named in an error cannot flood or garble the terminal.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

/// `text` with bytes outside printable ASCII as \xNN (a script's words echoed to the log).
inline std::string escape_unprintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f) {
            out += ch;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

/// `text` in double quotes, bytes outside printable ASCII as \xNN, quotes and backslashes
/// escaped, cut after `max_bytes` input bytes with "..." after the closing quote.
inline std::string quote_excerpt(std::string_view text, std::size_t max_bytes = 40) {
    std::string out = "\"";
    const std::size_t n = text.size() < max_bytes ? text.size() : max_bytes;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    out += '"';
    if (text.size() > n) out += "...";
    return out;
}
