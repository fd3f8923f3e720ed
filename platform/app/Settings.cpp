// Loading and merging the settings files, with every problem reported at its place.
#include "platform/app/Settings.h"

#include "platform/app/Log.h"

#include <climits>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Three documents are kept apart: `defaults` stays as read and decides which settings exist and
// their types, `effective` is the defaults overlaid with accepted values and is what the getters
// read, and `user` is what save() writes.
struct SettingsState {
    json effective = json::object();
    json defaults = json::object();
    json user = json::object(); // what the player's file holds (as far as it could be read)
    fs::path user_path;
    bool user_broken = false; // the player's file had a syntax error
    bool loaded = false;
    std::string error;
    std::vector<std::string> problems;
};

SettingsState& state() {
    static SettingsState s;
    return s;
}

// Builds a document like the library's own parser, except that on a syntax error it keeps what
// was read completely before it: objects keep their finished members, while an unfinished list
// is dropped whole (half a list is not a list the player wrote).
class PartialReader : public nlohmann::json_sax<json> {
  public:
    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& name) override {
        // The name waits in the innermost open object until add() receives the value that belongs
        // to it.
        open_.back().key = std::move(name);
        return true;
    }
    bool end_object() override { return finish(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return finish(); }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        failed_ = true;
        error_byte_ = position;
        error_what_ = ex.what();
        // Unwinds from the innermost container outwards, handing each object to its parent and
        // dropping each list. For {"a":{"x":1,"y":[1,2 the list goes first, then {"x":1} is stored
        // under "a", which leaves {"a":{"x":1}}.
        while (!open_.empty()) {
            json value = std::move(open_.back().value);
            open_.pop_back();
            if (value.is_object()) add(std::move(value));
        }
        // Stops the parser; failed() tells the caller what happened.
        return false;
    }

    bool failed() const { return failed_; }
    std::size_t error_byte() const { return error_byte_; }
    const std::string& error_what() const { return error_what_; }
    json& result() { return root_; }

  private:
    struct Open {
        json value;
        std::string key;
    };

    // Puts a finished value where it belongs: as the root, at the end of the open list, or under
    // the pending key. A key given twice keeps its last value.
    bool add(json value) {
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (Open& top = open_.back(); top.value.is_array()) {
            top.value.push_back(std::move(value));
        } else {
            top.value[top.key] = std::move(value);
        }
        return true;
    }
    // A container stays on the stack and joins its parent only in finish(), so an unfinished one
    // can still be dropped.
    bool open(json empty) {
        open_.push_back({std::move(empty), {}});
        return true;
    }
    bool finish() {
        json value = std::move(open_.back().value);
        open_.pop_back();
        return add(std::move(value));
    }

    std::vector<Open> open_;
    json root_;
    bool failed_ = false;
    std::size_t error_byte_ = 0;
    std::string error_what_;
};

// `value` is filled even when `syntax_error` is set: it then holds what was read before the error,
// or null if nothing was kept.
struct Parsed {
    json value;
    std::optional<std::string> syntax_error; // "file:line:column: reason"
};

// The library gives the position of an error as a count of bytes read; editors want line and
// column (both from 1, the column in bytes).
std::string place(const fs::path& file, std::string_view text, std::size_t byte) {
    const std::size_t offset = std::min(byte == 0 ? 0 : byte - 1, text.size());
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return file.string() + ":" + std::to_string(line) + ":" + std::to_string(offset - line_start + 1);
}

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." -> the part
// after the library's own position.
std::string reason_of(const std::string& what) {
    // Searching from "column" skips any earlier colon; a message of another form is returned
    // whole.
    const std::size_t column = what.find("column");
    const std::size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

Parsed parse(const fs::path& file, const std::string& text) {
    PartialReader reader;
    // The `true` after the format demands that nothing follows the first value. The return value
    // is not needed, as the reader records a failure itself.
    json::sax_parse(text, &reader, json::input_format_t::json, true, /*ignore_comments=*/true);
    Parsed parsed{std::move(reader.result()), std::nullopt};
    if (reader.failed())
        parsed.syntax_error = place(file, text, reader.error_byte()) + ": " + reason_of(reader.error_what());
    return parsed;
}

std::optional<std::string> read_file(const fs::path& file, std::string& why) {
    // Binary mode keeps line ends untranslated, so the parser's byte positions match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = std::error_code(errno, std::generic_category()).message();
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, not on `in`, and so comes back as an empty string
    // rather than as a failure.
    text << in.rdbuf();
    if (in.bad()) {
        why = "read error";
        return std::nullopt;
    }
    return text.str();
}

// Written beside the target and renamed over it, so a kill half way leaves no half file.
bool write_file(const fs::path& file, const std::string& text, std::string& why) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // Kept in the same folder so that the rename stays within one file system.
    const fs::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Pushes buffered text out now, so that a full disk shows in the check below. The stream
        // is closed at the end of this block, before the rename.
        out.flush();
        if (!out) {
            why = "cannot write " + temporary.string();
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        // Taken before remove() overwrites `ec`.
        why = ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

const char* kind(const json& value) {
    switch (value.type()) {
    case json::value_t::object:
        return "an object";
    case json::value_t::array:
        return "an array";
    case json::value_t::string:
        return "a string";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return "an integer";
    case json::value_t::number_float:
        return "a number";
    default:
        return "null";
    }
}

// A fraction default takes any number (players write 1 for 1.0); an integer default takes only
// whole numbers; everything else must match exactly.
bool fits(const json& fallback, const json& value) {
    // A default of 1.0 accepts 2, but a default of 1 refuses 2.0. Signed and unsigned both count
    // as integers, so a default of 3 accepts -3.
    if (fallback.is_number_float()) return value.is_number();
    if (fallback.is_number_integer()) return value.is_number_integer();
    return fallback.type() == value.type();
}

std::string shown(const json& value) {
    constexpr std::size_t k_shown = 80;
    std::string text = value.dump();
    if (text.size() > k_shown) text = text.substr(0, k_shown) + "...";
    return text;
}

// Escapes a key for use in a JSON Pointer: "a/b" becomes "a~1b", so its slash is not taken for a
// level of its own.
std::string pointer_token(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Overlays the player's document on a copy of the defaults. The target's own keys act as the
// schema: nothing is added to it, and a bad entry costs only itself or its group.
class Merge {
  public:
    explicit Merge(const fs::path& file) : file_(file.string()) {}

    // With a default volume of 0.8 under "audio" and "loud" in the player's file, this reports
    // "/audio/volume: expected a number, found a string; keeping the default 0.8". Lists are
    // replaced whole, not merged item by item.
    void into(json& target, const json& user, const std::string& pointer) {
        for (const auto& [key, value] : user.items()) {
            const std::string here = pointer + "/" + pointer_token(key);
            const auto found = target.find(key);
            if (found == target.end()) {
                report(here + ": unknown setting, ignored");
            } else if (!fits(*found, value)) {
                report(here + ": expected " + kind(*found) + ", found " + kind(value) +
                       (found->is_object() ? std::string("; keeping its defaults")
                                           : "; keeping the default " + shown(*found)));
            } else if (found->is_object()) {
                // fits() has already shown that both sides are objects.
                into(*found, value, here);
            } else {
                *found = value;
            }
        }
    }

    void report(const std::string& text) {
        const std::string line = file_ + " " + text;
        Log::warning(line);
        state().problems.push_back(line);
    }

  private:
    std::string file_;
};

void report_plain(const std::string& text) {
    Log::warning(text);
    state().problems.push_back(text);
}

// Empties the effective settings, so that the getters return their callers' fallbacks, and clears
// `loaded`, so that save() leaves the player's file alone.
bool fail(const std::string& message) {
    SettingsState& s = state();
    s.effective = json::object();
    s.loaded = false;
    s.error = message;
    Log::error(message);
    return false;
}

const json* find(std::string_view pointer) {
    try {
        const json::json_pointer at{std::string(pointer)};
        const json& all = state().effective;
        // A missing setting gives null without a warning; only a pointer that cannot be parsed is
        // logged. The result points into `effective` and must not be kept across a load, set or
        // reset.
        return all.contains(at) ? &all.at(at) : nullptr;
    } catch (const json::exception&) {
        Log::warning("settings: malformed pointer \"" + std::string(pointer) + "\"");
        return nullptr;
    }
}

} // namespace

// Only trouble with the defaults makes this fail. Trouble with the player's file is logged and
// listed in problems(), and the defaults fill the gaps.
bool Settings::load(const fs::path& defaults_path, const fs::path& user_path) {
    SettingsState& s = state();
    s.error.clear();
    s.problems.clear();

    std::string why;
    const std::optional<std::string> defaults_text = read_file(defaults_path, why);
    if (!defaults_text)
        return fail("cannot read the default settings " + defaults_path.string() + ": " + why);
    Parsed defaults = parse(defaults_path, *defaults_text);
    if (defaults.syntax_error) return fail("malformed default settings " + *defaults.syntax_error);
    if (!defaults.value.is_object())
        return fail("malformed default settings " + defaults_path.string() +
                    ": the top level must be an object");

    // Copied, because the value itself is moved into `effective` below.
    s.defaults = defaults.value;
    s.user = json::object();
    s.user_path = user_path;
    s.user_broken = false;
    json effective = std::move(defaults.value);
    std::error_code ec;
    const auto user_status = fs::status(user_path, ec);
    // Only a file known to be missing is created. One whose status cannot be read goes on to
    // read_file(), so that it is reported and not overwritten.
    if (user_status.type() == fs::file_type::not_found) {
        // The text is written as it was read, so comments in the defaults reach the player's copy.
        if (!write_file(user_path, *defaults_text, why))
            report_plain("cannot create the settings file " + user_path.string() + ": " + why);
    } else if (const std::optional<std::string> user_text = read_file(user_path, why); !user_text) {
        report_plain("cannot read the settings file " + user_path.string() + ": " + why +
                     "; using the defaults");
    } else {
        Parsed user = parse(user_path, *user_text);
        Merge merge(user_path);
        if (user.syntax_error)
            report_plain(*user.syntax_error + "; settings from here on keep their defaults");
        s.user_broken = user.syntax_error.has_value();
        // A null left behind by a syntax error is not reported a second time; a null in a
        // well-formed file is reported as the wrong type.
        if (user.value.is_object()) {
            merge.into(effective, user.value, "");
            // Kept unfiltered, so unknown settings and values of the wrong type are still there
            // after a save.
            s.user = user.value;
        } else if (!user.syntax_error || !user.value.is_null())
            merge.report(std::string("/: expected an object, found ") + kind(user.value) +
                         "; using the defaults");
    }
    s.effective = std::move(effective);
    s.loaded = true;
    return true;
}

bool Settings::set(std::string_view pointer, const json& value) {
    SettingsState& s = state();
    const json* fallback = default_value(pointer);
    // Refuses unknown settings, values of the wrong type and whole groups. An accepted change
    // stays in memory until save().
    if (!fallback || !fits(*fallback, value) || fallback->is_object()) return false;
    const json::json_pointer at{std::string(pointer)};
    s.effective[at] = value;
    // The player's file may hold something else than an object on the way (a mistyped group):
    // the new value replaces it.
    std::vector<std::string> tokens;
    // Collects the names from last to first, so "/audio/volume" gives "volume", "audio"; the loop
    // below walks them backwards, from the root down.
    for (json::json_pointer p = at; !p.empty(); p = p.parent_pointer()) tokens.push_back(p.back());
    json* node = &s.user;
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        if (!node->is_object()) *node = json::object();
        // Creates a missing member as null, which the next round turns into an object.
        node = &(*node)[*it];
    }
    *node = value;
    return true;
}

// Accepts a whole group as well as a single setting, unlike set(). The entry is removed from the
// player's document rather than set to the default, so the next save leaves it out.
bool Settings::restore_default(std::string_view pointer) {
    SettingsState& s = state();
    const json* fallback = default_value(pointer);
    if (!fallback) return false;
    const json::json_pointer at{std::string(pointer)};
    s.effective[at] = *fallback;
    // Checked first, because indexing would create the missing entry.
    if (s.user.contains(at)) {
        json& parent = s.user[at.parent_pointer()];
        if (parent.is_object()) parent.erase(at.back());
    }
    return true;
}

const json* Settings::default_value(std::string_view pointer) {
    try {
        const json::json_pointer at{std::string(pointer)};
        const json& d = state().defaults;
        // The empty pointer means the whole document and is refused, so neither set() nor
        // restore_default() can replace everything at once.
        return !at.empty() && d.contains(at) ? &d.at(at) : nullptr;
    } catch (const json::exception&) {
        return nullptr;
    }
}

bool Settings::save() {
    SettingsState& s = state();
    // Nothing is written unless the last load succeeded.
    if (!s.loaded || s.user_path.empty()) return false;
    std::error_code ec;
    // After a syntax error `user` holds only what came before it, so the full file is copied aside
    // before it is replaced.
    if (s.user_broken && fs::exists(s.user_path, ec)) {
        fs::copy_file(s.user_path, s.user_path.string() + ".broken", fs::copy_options::overwrite_existing,
                      ec);
        if (ec) Log::warning("cannot keep the broken settings file aside: " + ec.message());
    }
    std::string why;
    // Written from the parsed document, so comments in the player's file are not carried over.
    if (!write_file(s.user_path, s.user.dump(4) + "\n", why)) {
        Log::warning("cannot save the settings to " + s.user_path.string() + ": " + why);
        return false;
    }
    // The file is well formed now; leaving the flag set would let the next save replace the
    // ".broken" copy with it.
    s.user_broken = false;
    return true;
}

const std::string& Settings::error() {
    return state().error;
}

const std::vector<std::string>& Settings::problems() {
    return state().problems;
}

float Settings::get_float(std::string_view pointer, float fallback) {
    const json* value = find(pointer);
    return value && value->is_number() ? value->get<float>() : fallback;
}

// A fraction gives the fallback and is not rounded; a whole number out of range is clamped, so
// 3000000000 gives INT_MAX where int has 32 bits.
int Settings::get_int(std::string_view pointer, int fallback) {
    const json* value = find(pointer);
    if (!value || !value->is_number_integer()) return fallback;
    // Handled apart, since a value above the signed 64-bit range would turn negative if read as
    // std::int64_t.
    if (value->is_number_unsigned())
        return value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX
                                                                                 : value->get<int>();
    const std::int64_t whole = value->get<std::int64_t>();
    return whole > INT_MAX ? INT_MAX : whole < INT_MIN ? INT_MIN : static_cast<int>(whole);
}

bool Settings::get_bool(std::string_view pointer, bool fallback) {
    const json* value = find(pointer);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

std::string Settings::get_string(std::string_view pointer, std::string_view fallback) {
    const json* value = find(pointer);
    return value && value->is_string() ? value->get<std::string>() : std::string(fallback);
}

// Takes a pointer such as "/a/b" or a bare top-level name. The result is an object in every case,
// a shared empty one if the section is missing or of another type, so callers can iterate without
// a check.
const json& Settings::section(std::string_view name) {
    static const json empty = json::object();
    const json* value = nullptr;
    if (!name.empty() && name.front() == '/') {
        value = find(name);
    } else {
        const json& all = state().effective;
        const auto found = all.find(std::string(name));
        value = found == all.end() ? nullptr : &*found;
    }
    return value && value->is_object() ? *value : empty;
}

const json& Settings::all() {
    return state().effective;
}

void Settings::reset() {
    SettingsState& s = state();
    // Also forgets the player's path and the loaded flag, so save() refuses until the next load.
    s = SettingsState{};
    s.effective = json::object();
    s.error.clear();
    s.problems.clear();
}
