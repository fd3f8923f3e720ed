// Names of an enumeration's values as scene data writes them ("Combat", "radial"). A type that
// declares its names with MH_ENUM_NAMES is read by name or by the number of a named value; any
// other enum is read by number only.
//
//     enum class CameraClear { Sky, Color, Depth, Nothing };
//     MH_ENUM_NAMES(CameraClear, {"sky", CameraClear::Sky}, {"color", CameraClear::Color}, ...);
#pragma once

#include <string_view>
#include <utility>

template <class E> struct EnumNames { static constexpr bool k_named = false; };

/// Declares the scene-data names of enum E (at global scope, after E).
#define MH_ENUM_NAMES(E, ...)                                                                                \
    template <> struct EnumNames<E> {                                                                        \
        static constexpr bool k_named = true;                                                                \
        static constexpr std::pair<std::string_view, E> k_values[] = {__VA_ARGS__};                          \
    }

/// The scene-data name of a value ("" for an unnamed value or an enum without names).
template <class E> constexpr std::string_view enum_name(E value) {
    if constexpr (EnumNames<E>::k_named) {
        for (const auto& [name, v] : EnumNames<E>::k_values) {
            if (v == value) return name;
        }
    }
    return {};
}

/// The value named `text`; false (out unchanged) when no value has that name.
template <class E> constexpr bool parse_enum(std::string_view text, E& out) {
    if constexpr (EnumNames<E>::k_named) {
        for (const auto& [name, v] : EnumNames<E>::k_values) {
            if (name == text) {
                out = v;
                return true;
            }
        }
    }
    return false;
}
