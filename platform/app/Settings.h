// The game's settings: shipped defaults with the player's own file laid over them.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class Settings {
  public:
    /// Name of the player's file in the config folder.
    static constexpr const char* k_file_name = "settings.json";

    /// Reads the defaults, then the player's file over them. Each player value replaces the
    /// default of the same place when it has the default's JSON type (any number where the
    /// default is a fraction); objects merge key by key. A value of the wrong type, a key the
    /// defaults do not have, or a syntax error is logged as a warning with its place (file and
    /// JSON pointer, or file:line:column) and only that part keeps its default: after a syntax
    /// error, everything read completely before it still applies. A missing player file is
    /// created as a copy of the defaults; an existing one is never written. False when the
    /// defaults themselves are missing or malformed: a startup problem, logged as an error and
    /// kept in error(), with no settings loaded.
    static bool load(const std::filesystem::path& defaults_path, const std::filesystem::path& user_path);
    /// Why the last load() failed; empty after a successful one.
    static const std::string& error();
    /// The warnings of the last load(), as logged (without the "warning: " prefix).
    static const std::vector<std::string>& problems();

    /// Values by JSON pointer ("/audio/music"). The fallback is returned when the pointer is
    /// malformed, names nothing, or names a value of another type. get_float accepts any number;
    /// get_int only whole numbers (clamped to the 32-bit range).
    static float get_float(std::string_view pointer, float fallback = 0.0f);
    static int get_int(std::string_view pointer, int fallback = 0);
    static bool get_bool(std::string_view pointer, bool fallback = false);
    static std::string get_string(std::string_view pointer, std::string_view fallback = {});
    /// A group of settings by top-level name ("audio") or pointer ("/urls"); an empty object when
    /// there is no such group.
    static const nlohmann::json& section(std::string_view name);
    /// All effective settings.
    static const nlohmann::json& all();

    /// Changes one setting the defaults have (any number where the default is a number, else
    /// the default's JSON type) in the effective settings and in the player's own values; false
    /// (and nothing changes) for an unknown place or a value of another type. Not yet on disk:
    /// save() writes it.
    static bool set(std::string_view pointer, const nlohmann::json& value);
    /// Puts the setting at `pointer` (a value or a whole group) back to its default and drops
    /// the player's own value for it; false when the defaults have nothing there.
    static bool restore_default(std::string_view pointer);
    /// The shipped default at `pointer`, or null.
    static const nlohmann::json* default_value(std::string_view pointer);
    /// Writes the player's values to the player's file (beside it first, then renamed over it,
    /// so a kill half way leaves the old file). When that file had a syntax error, it is kept
    /// as "<file>.broken" before it is replaced. False (with a warning) when it cannot be
    /// written, or when nothing was loaded.
    static bool save();

    /// Forgets everything loaded: the state of a fresh process, for tests.
    static void reset();
};
