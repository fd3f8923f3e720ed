// Scene-file support for the UI's enumerations, written as lower-case names ("radial").
#pragma once

#include "platform/core/FieldTraits.h"

#include <array>
#include <cstddef>
#include <string>

namespace ui_detail {
// Converts between an enum and its scene-file names by position: the index in `names` is the
// enum's numeric value, so reordering either one alone changes what saved scenes mean.
template <class E, std::size_t N> struct NamedEnum {
    // Looks for an exact, case-sensitive match and stores its index. With the names "none" and
    // "radial", the string "radial" gives 1. Without a match `v` is left as it was, so a field
    // keeps its default.
    static void read(E& v, const nlohmann::json& j, const LoadContext& ctx,
                     const std::array<const char*, N>& names) {
        // Asking the JSON value for a string when it holds another type would throw, so numbers
        // and the like skip the search and are reported below.
        if (j.is_string()) {
            for (std::size_t i = 0; i < N; ++i) {
                if (j.get<std::string>() == names[i]) {
                    v = static_cast<E>(i);
                    return;
                }
            }
        }
        // Reached by unknown names and by values that are not strings; dump() shows the offending
        // value as JSON, with quotes around a string.
        ctx.problem("expected one of " + list(names) + ", got " + j.dump());
    }
    // Joins the names with commas, for the message above and for the field's kind: "none, radial".
    static std::string list(const std::array<const char*, N>& names) {
        std::string out;
        for (const char* n : names) out += (out.empty() ? "" : ", ") + std::string(n);
        return out;
    }
};
} // namespace ui_detail

/// Declares FieldTraits for an enum whose values are 0..N-1 in the order of the names given.
#define MH_UI_NAMED_ENUM(E, ...)                                                                             \
    template <> struct FieldTraits<E> {                                                                      \
        static constexpr std::array k_names{__VA_ARGS__};                                                    \
        using Named = ui_detail::NamedEnum<E, k_names.size()>;                                               \
        static std::string kind() { return "one of " + Named::list(k_names); }                               \
        static void read(E& v, const nlohmann::json& j, const LoadContext& ctx) {                            \
            Named::read(v, j, ctx, k_names);                                                                 \
        }                                                                                                    \
        static void copy(const E& from, E& to, const CloneMap&) { to = from; }                               \
        static nlohmann::json write(const E& v) {                                                            \
            const auto i = static_cast<std::size_t>(v);                                                      \
            return i < k_names.size() ? nlohmann::json(k_names[i]) : nlohmann::json(static_cast<long long>(i)); \
        }                                                                                                    \
    }
