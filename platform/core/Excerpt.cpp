#include "platform/core/Excerpt.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>

namespace {
constexpr const char* k_cut = "...";

/// Length of the valid UTF-8 sequence starting at `i`, 0 when the bytes there are not one.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (b >= 0xc2 && b <= 0xdf) {
        n = 2, cp = b & 0x1fu;
    } else if (b >= 0xe0 && b <= 0xef) {
        n = 3, cp = b & 0x0fu;
    } else if (b >= 0xf0 && b <= 0xf4) {
        n = 4, cp = b & 0x07u;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xc0u) != 0x80u) return 0;
        cp = (cp << 6) | (c & 0x3fu);
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF are not UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    return n;
}

/// Appends one character (or escape) of `s` at `i` to `out`; returns the bytes consumed.
std::size_t append_char(std::string_view s, std::size_t i, std::string& out, bool escape_quotes = true) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x20 && b < 0x7f) {
        if (escape_quotes && (b == '\\' || b == '"')) out += '\\';
        out += static_cast<char>(b);
        return 1;
    }
    if (b == '\n') {
        out += "\\n";
        return 1;
    }
    if (b == '\t') {
        out += "\\t";
        return 1;
    }
    if (b == '\r') {
        out += "\\r";
        return 1;
    }
    if (const std::size_t n = b >= 0x80 ? utf8_length(s, i) : 0; n > 0) {
        out.append(s.substr(i, n));
        return n;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", b);
    out += hex;
    return 1;
}

/// Writes `s` escaped; false once `budget` characters are spent (the rest is cut).
bool write_text(std::string_view s, std::string& out, std::size_t& budget) {
    for (std::size_t i = 0; i < s.size();) {
        if (budget == 0) return false;
        i += append_char(s, i, out);
        --budget;
    }
    return true;
}

bool write_raw(std::string_view s, std::string& out, std::size_t& budget) {
    for (char c : s) {
        if (budget == 0) return false;
        out += c;
        --budget;
    }
    return true;
}

// Each level writes at least one character before it descends, so the depth of this recursion
// is bounded by the budget, whatever the depth of the value.
bool write_json(const nlohmann::json& v, std::string& out, std::size_t& budget) {
    switch (v.type()) {
    case nlohmann::json::value_t::string:
        return write_raw("\"", out, budget) && write_text(v.get_ref<const std::string&>(), out, budget) &&
               write_raw("\"", out, budget);
    case nlohmann::json::value_t::array: {
        if (!write_raw("[", out, budget)) return false;
        bool first = true;
        for (const auto& item : v) {
            if (!first && !write_raw(", ", out, budget)) return false;
            first = false;
            if (!write_json(item, out, budget)) return false;
        }
        return write_raw("]", out, budget);
    }
    case nlohmann::json::value_t::object: {
        if (!write_raw("{", out, budget)) return false;
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first && !write_raw(", ", out, budget)) return false;
            first = false;
            if (!write_raw("\"", out, budget) || !write_text(it.key(), out, budget) ||
                !write_raw("\": ", out, budget) || !write_json(it.value(), out, budget)) {
                return false;
            }
        }
        return write_raw("}", out, budget);
    }
    case nlohmann::json::value_t::binary:
        return write_raw("<binary>", out, budget);
    default: // numbers, booleans, null: short by nature
        return write_raw(v.dump(), out, budget);
    }
}
} // namespace

std::string excerpt(std::string_view text, std::size_t max_chars) {
    std::string out;
    std::size_t budget = max_chars;
    if (!write_text(text, out, budget)) out += k_cut;
    return out;
}

std::string printable(std::string_view text, std::size_t max_chars) {
    std::string out;
    std::size_t budget = max_chars;
    for (std::size_t i = 0; i < text.size();) {
        if (budget == 0) {
            out += k_cut;
            break;
        }
        i += append_char(text, i, out, false);
        --budget;
    }
    return out;
}

std::string json_excerpt(const nlohmann::json& value, std::size_t max_chars) {
    std::string out;
    std::size_t budget = max_chars;
    if (!write_json(value, out, budget)) out += k_cut;
    return out;
}
