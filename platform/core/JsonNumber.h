// Range-checked conversions from JSON numbers: content may hold 1e400, 3e9 for a 32-bit integer
// or 1e300 for a 32-bit float, and none of them may become undefined behaviour, a wrapped
// integer or an infinity.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace json_number {

/// `j` as an integer of type I: a JSON integer, or a whole fraction (3.0), inside I's range.
/// False (and `out` untouched) for anything else.
template <class I> bool to_int(const nlohmann::json& j, I& out) {
    static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>);
    using L = std::numeric_limits<I>;
    if (j.is_number_unsigned()) {
        const std::uint64_t u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(L::max())) return false;
        out = static_cast<I>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const std::int64_t s = j.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<I>) {
            if (s < 0 || static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(L::max())) return false;
        } else {
            if (s < static_cast<std::int64_t>(L::min()) || s > static_cast<std::int64_t>(L::max()))
                return false;
        }
        out = static_cast<I>(s);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Both bounds are powers of two, exact in a double: [min, max + 1).
        const double low = static_cast<double>(L::min());
        const double high = std::ldexp(1.0, L::digits);
        if (!std::isfinite(d) || d != std::floor(d) || d < low || d >= high) return false;
        out = static_cast<I>(d);
        return true;
    }
    return false;
}

/// `j` as a finite F: any JSON number whose magnitude F can hold.
template <class F> bool to_float(const nlohmann::json& j, F& out) {
    static_assert(std::is_floating_point_v<F>);
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max())) return false;
    out = static_cast<F>(d);
    return true;
}

/// "an integer from -2147483648 to 2147483647": what to_int<I> accepts, for messages.
template <class I> std::string int_range_text() {
    using L = std::numeric_limits<I>;
    return "an integer from " + std::to_string(L::min()) + " to " + std::to_string(L::max());
}

/// "a finite number within +-3.40282e+38": what to_float<F> accepts, for messages.
template <class F> std::string float_range_text() {
    char text[48];
    std::snprintf(text, sizeof text, "a finite number within +-%g",
                  static_cast<double>(std::numeric_limits<F>::max()));
    return text;
}

} // namespace json_number
