// Bounds on a numeric field, checked when scene data is read: a negative mass, a box of size
// [0, -1, 0] or a voxel size of 0 is a load error at its file, object and field, not a body or a
// navmesh that misbehaves later.
#pragma once

#include "platform/core/Excerpt.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Math.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    /// The minimum itself is outside the range ("above 0").
    bool above_min = false;

    bool contains(double v) const { return (above_min ? v > min : v >= min) && v <= max; }
    /// "0 or more", "above 0", "from 0 to 90".
    std::string text() const {
        auto number = [](double v) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", v);
            return std::string(buf);
        };
        if (max == std::numeric_limits<double>::infinity())
            return above_min ? "above " + number(min) : number(min) + " or more";
        return (above_min ? "above " + number(min) + " and up to " : "from " + number(min) + " to ") +
               number(max);
    }
};

/// Bounds on the length of a list field: an empty star list or a transformation list 10,000 long
/// is refused at its file, object and field.
struct FieldCount {
    std::size_t min = 0;
    std::size_t max = std::numeric_limits<std::size_t>::max();

    bool contains(std::size_t n) const { return n >= min && n <= max; }
    /// What is wrong with a list of `n` entries: "is empty", "needs at least 3 entries, has 2",
    /// "has 10000 entries, more than 16".
    std::string problem(std::size_t n) const {
        if (n < min)
            return n == 0 ? std::string("is empty")
                          : "needs at least " + std::to_string(min) + " entries, has " + std::to_string(n);
        return "has " + std::to_string(n) + " entries, more than " + std::to_string(max);
    }
};

namespace field_range {
inline constexpr FieldRange k_non_negative{0.0};
inline constexpr FieldRange k_positive{0.0, std::numeric_limits<double>::infinity(), true};
inline constexpr FieldRange between(double low, double high) {
    return FieldRange{low, high, false};
}

/// Reports `value` (a number, or each element of a vector) when it lies outside `range`.
template <class M>
void check(const M& value, const FieldRange& range, const nlohmann::json& j, const LoadContext& ctx) {
    bool inside = true;
    if constexpr (std::is_arithmetic_v<M>) {
        inside = range.contains(static_cast<double>(value));
    } else if constexpr (std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3> || std::is_same_v<M, Vec4>) {
        for (int i = 0; i < M::length(); ++i)
            inside = inside && range.contains(static_cast<double>(value[i]));
    } else if constexpr (std::is_same_v<M, std::vector<float>> || std::is_same_v<M, std::vector<int>>) {
        for (const auto element : value) inside = inside && range.contains(static_cast<double>(element));
    } else {
        static_assert(sizeof(M) == 0, "a range applies to numbers and vectors");
    }
    if (!inside) {
        constexpr bool vector = !std::is_arithmetic_v<M>;
        ctx.problem("expected " + std::string(vector ? "each element " : "") + range.text() + ", got " +
                    json_excerpt(j));
    }
}

/// Reports a list whose length lies outside `count`.
template <class M>
void check_count(const M& value, const FieldCount& count, const nlohmann::json& j, const LoadContext& ctx) {
    (void)j;
    if (!count.contains(value.size())) ctx.problem(count.problem(value.size()));
}

/// Reads with `read`, then checks the range when the value itself was read without a problem.
template <class M, class Read>
void read_checked(M& value, const nlohmann::json& j, const LoadContext& ctx, const FieldRange& range,
                  Read read) {
    const std::size_t before = ctx.report ? ctx.report->problems().size() : 0;
    read(value, j, ctx);
    if (!ctx.report || ctx.report->problems().size() == before) check(value, range, j, ctx);
}
} // namespace field_range
