// Loading and merging the settings files, with every problem reported at its place.
#include "platform/app/Settings.h"

#include "platform/app/BrowserStorage.h"
#include "platform/app/Log.h"
#include "platform/core/JsonReader.h"

#include <climits>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Three documents kept apart: the getters read `effective`, set() and restore_default() check
// against `defaults`, and save() writes `user`. A change has to reach both `effective` and `user`,
// or the running game and the saved file would disagree.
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

// Both members can be filled at once: a file with a syntax error may still yield the values read
// before it.
struct Parsed {
    json value;
    std::optional<std::string> syntax_error; // "file:line:column: reason"
};

// On a syntax error everything read completely before it still counts: objects keep their
// finished members, while an unfinished list is dropped whole (half a list is not a list the
// player wrote).
Parsed parse(const fs::path& file, const std::string& text) {
    Parsed parsed;
    JsonReader::SyntaxError error;
    if (!JsonReader::parse(text, parsed.value, error, {.comments = true, .keep_partial = true})) {
        parsed.syntax_error = file.string() + ":" + std::to_string(error.line) + ":" +
                              std::to_string(error.column) + ": " + error.reason;
    }
    return parsed;
}

std::optional<std::string> read_file(const fs::path& file, std::string& why) {
    std::string text;
    if (!JsonReader::read_text(file, text, why)) return std::nullopt;
    return text;
}

// Written beside the target and renamed over it, so a kill half way leaves no half file.
bool write_file(const fs::path& file, const std::string& text, std::string& why) {
    std::error_code ec;
    // An error here needs no check of its own: the stream below then fails to open, and that is
    // reported.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const fs::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered text may reach the disk only now, so the stream is tested after the flush. The
        // block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            why = "cannot write " + temporary.string();
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        why = ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// The wording completes "expected ..., found ...". A float is called "a number" because fits()
// lets a float default take integers too.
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
    if (fallback.is_number_float()) return value.is_number();
    // True for signed and unsigned storage alike. Comparing type() instead could refuse -1 for a
    // default of 5, as nlohmann can hold the two as different types.
    if (fallback.is_number_integer()) return value.is_number_integer();
    return fallback.type() == value.type();
}

std::string shown(const json& value) {
    constexpr std::size_t k_shown = 80;
    std::string text = value.dump();
    if (text.size() > k_shown) text = text.substr(0, k_shown) + "...";
    return text;
}

// Escapes a key for use in a JSON pointer, so that a slash inside it is not taken for a level:
// "a/b" becomes "a~1b". Going through the input once keeps the added '~' from being escaped again.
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

// Lays the player's values over a copy of the defaults. The defaults decide which keys exist and
// which types they take; a bad entry is reported and skipped, and the rest still merges.
class Merge {
  public:
    explicit Merge(const fs::path& file) : file_(file.string()) {}

    // With defaults {"audio": {"volume": 0.8}} and a player's {"audio": {"volume": 1, "x": 2}},
    // the call recurses with pointer "/audio", sets volume to 1 and reports "/audio/x" as unknown.
    // `target` is changed in place.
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
                // fits() has already established that `value` is an object as well. Objects alone
                // are merged member by member; a list or a plain value replaces the default whole.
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

// For messages that name their file themselves; Merge::report() puts the file name in front.
void report_plain(const std::string& text) {
    Log::warning(text);
    state().problems.push_back(text);
}

// Empties `effective`, so the getters return their callers' fallbacks, and clears `loaded`, so
// save() refuses to write. Returns false for load() to pass straight on.
bool fail(const std::string& message) {
    SettingsState& s = state();
    s.effective = json::object();
    s.loaded = false;
    s.error = message;
    Log::error(message);
    return false;
}

// Looks a pointer up in the effective settings. The result points into the shared state, so it
// must not be kept across a load(), set(), restore_default() or reset().
const json* find(std::string_view pointer) {
    try {
        const json::json_pointer at{std::string(pointer)};
        const json& all = state().effective;
        // Asking contains() first keeps a missing setting quiet: at() would throw, and the handler
        // below would call the pointer malformed.
        return all.contains(at) ? &all.at(at) : nullptr;
    } catch (const json::exception&) {
        Log::warning("settings: malformed pointer \"" + std::string(pointer) + "\"");
        return nullptr;
    }
}

} // namespace

// Problems in the defaults file make this return false; those in the player's file are recorded in
// problems() and loading goes on with whatever defaults are needed.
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

    // Copied, not moved: the same value becomes the base of the merge below, while this copy must
    // stay as the defaults file has it.
    s.defaults = defaults.value;
    s.user = json::object();
    s.user_path = user_path;
    s.user_broken = false;
    json effective = std::move(defaults.value);
    std::error_code ec;
    const auto user_status = fs::status(user_path, ec);
    // Just a file that does not exist is created. Any other status, such as a folder that may not
    // be searched, goes on to the read and is reported there. The defaults are written as their
    // original text, so comments in them survive.
    if (user_status.type() == fs::file_type::not_found) {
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
        // A null value after a syntax error gets no second message, since the error has been
        // reported above. A top-level list, or a null without an error, is reported here.
        if (user.value.is_object()) {
            merge.into(effective, user.value, "");
            // Kept as read, including unknown and mistyped entries, so a later save() writes them
            // back instead of deleting them.
            s.user = user.value;
        } else if (!user.syntax_error || !user.value.is_null())
            merge.report(std::string("/: expected an object, found ") + kind(user.value) +
                         "; using the defaults");
    }
    s.effective = std::move(effective);
    s.loaded = true;
    return true;
}

// Changes memory only; save() writes the file. With a default of 0.8, the value 1 is accepted and
// "loud" is refused, as are unknown pointers and whole groups.
bool Settings::set(std::string_view pointer, const json& value) {
    SettingsState& s = state();
    const json* fallback = default_value(pointer);
    if (!fallback || !fits(*fallback, value) || fallback->is_object()) return false;
    const json::json_pointer at{std::string(pointer)};
    s.effective[at] = value;
    // The player's file may hold something else than an object on the way (a mistyped group):
    // the new value replaces it.
    std::vector<std::string> tokens;
    // Collected from the last token to the first ("/audio/volume" gives "volume", "audio"), hence
    // the reverse walk below.
    for (json::json_pointer p = at; !p.empty(); p = p.parent_pointer()) tokens.push_back(p.back());
    json* node = &s.user;
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        // Also builds missing levels: operator[] adds an absent key as null, and the next round
        // turns that null into an object.
        if (!node->is_object()) *node = json::object();
        node = &(*node)[*it];
    }
    *node = value;
    return true;
}

// Takes whole groups too, unlike set(). The entry is removed from the player's document rather
// than set to the default, so after a save() the setting follows the defaults file again.
bool Settings::restore_default(std::string_view pointer) {
    SettingsState& s = state();
    const json* fallback = default_value(pointer);
    if (!fallback) return false;
    const json::json_pointer at{std::string(pointer)};
    s.effective[at] = *fallback;
    // Checked first because operator[] on a pointer would create the missing levels in the
    // player's document.
    if (s.user.contains(at)) {
        json& parent = s.user[at.parent_pointer()];
        // Erasing by key throws on anything but an object.
        if (parent.is_object()) parent.erase(at.back());
    }
    return true;
}

const json* Settings::default_value(std::string_view pointer) {
    try {
        const json::json_pointer at{std::string(pointer)};
        const json& d = state().defaults;
        // The empty pointer means the whole document and is refused, so set() and
        // restore_default() cannot replace everything at once, and back() is never asked of an
        // empty pointer.
        return !at.empty() && d.contains(at) ? &d.at(at) : nullptr;
    } catch (const json::exception&) {
        return nullptr;
    }
}

bool Settings::save() {
    SettingsState& s = state();
    if (!s.loaded || s.user_path.empty()) return false;
    std::error_code ec;
    // After a syntax error `user` holds just what could be read, so the write below would lose the
    // rest of the player's text; the copy keeps it.
    if (s.user_broken && fs::exists(s.user_path, ec)) {
        fs::copy_file(s.user_path, s.user_path.string() + ".broken", fs::copy_options::overwrite_existing,
                      ec);
        if (ec) Log::warning("cannot keep the broken settings file aside: " + ec.message());
    }
    std::string why;
    if (!write_file(s.user_path, s.user.dump(4) + "\n", why)) {
        Log::warning("cannot save the settings to " + s.user_path.string() + ": " + why);
        return false;
    }
    // The file is well formed now. Were this left set, the next save() would overwrite the
    // ".broken" copy with the new file.
    s.user_broken = false;
    // Comes after the rename, so that the finished file is there to be copied.
    BrowserStorage::flush();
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
    // A whole number is converted: 1 reads as 1.0.
    return value && value->is_number() ? value->get<float>() : fallback;
}

// A fraction such as 2.5, or even 2.0, gives the fallback; a whole number outside the range of int
// is clamped, so 3000000000 reads as INT_MAX.
int Settings::get_int(std::string_view pointer, int fallback) {
    const json* value = find(pointer);
    if (!value || !value->is_number_integer()) return fallback;
    // Unsigned values are compared as unsigned: one above the int64 range could turn negative in
    // the conversion below and clamp to the wrong end.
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

// Takes a pointer ("/audio") or a bare top-level key ("audio"). A missing section, or one that is
// not an object, gives a shared empty object, so callers can search or loop over the result
// without a check.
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

// Clears the path and `loaded` as well, so save() returns false until the next successful load().
// Files on disk are left alone.
void Settings::reset() {
    SettingsState& s = state();
    s = SettingsState{};
    s.effective = json::object();
    s.error.clear();
    s.problems.clear();
}
