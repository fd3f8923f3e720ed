// Integer arithmetic on designer-set and hit-derived numbers that stops at the ends of the 32-bit
// range instead of wrapping: a damage of -2147483648 or a blast worth 1e30 points is absurd, but it
// must leave a number the game can still compare, never undefined behaviour.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

/// a + b, held within [INT_MIN, INT_MAX].
constexpr int saturating_add(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

/// a - b, held within [INT_MIN, INT_MAX].
constexpr int saturating_sub(int a, int b) {
    const std::int64_t difference = static_cast<std::int64_t>(a) - b;
    return difference > INT_MAX ? INT_MAX : difference < INT_MIN ? INT_MIN : static_cast<int>(difference);
}

/// `value` truncated towards zero and held within the 32-bit range; NaN counts as 0.
inline int saturating_int(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(std::trunc(value));
}
