// Floating-point numbers to and from text, the same on every platform: the shortest decimal that
// reads back to the same value ({fmt}) and exact parsing (fast_float). The browser's C++ library
// has no floating-point std::to_chars/from_chars; one formatter keeps saved files, logs and
// checksums identical between the desktop and the web build.
#pragma once

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <cstddef>
#include <system_error>
#include <type_traits>

namespace float_text {
/// Room the longest text needs ("-2.2250738585072014e-308" is 24 characters).
inline constexpr std::ptrdiff_t k_max_chars = 32;

/// Writes the shortest round-trip text of `value` into [out, end); returns the end of the text.
/// The buffer needs room for k_max_chars characters (checked: a shorter one gets nothing).
template <class F> char* write_shortest(char* out, char* end, F value) {
    static_assert(std::is_floating_point_v<F>);
    if (end - out < k_max_chars) return out;
    return fmt::format_to(out, FMT_STRING("{}"), value);
}

/// Reads a whole decimal number from [b, e): false unless all of it is one number. Like
/// std::from_chars in the general format: no leading '+', no hex; "nan" and "inf" are accepted
/// (callers that need a finite number check it).
template <class F> bool parse(const char* b, const char* e, F& out) {
    static_assert(std::is_floating_point_v<F>);
    if (b == e) return false;
    const fast_float::from_chars_result r = fast_float::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}
} // namespace float_text
