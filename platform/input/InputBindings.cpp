/*
 * Builds the key and pad binding tables from built-in defaults overlaid with the user's JSON
 * settings. from_settings merges each pair of tables, then turns every entry into an axis if it is
 * a JSON object and into a button otherwise, resolving names to SDL codes on the way. Bad names or
 * shapes are logged with their path in the settings, and the rest is still bound.
 */
#include "platform/input/InputBindings.h"

#include "platform/app/Log.h"

#include <SDL.h>

using nlohmann::json;

namespace {
// The overlay works on whole entries, not inside them: a user's Horizontal with only "positive"
// replaces the default entry and loses its "negative" keys. Names without a default are added, and
// an empty list leaves a button with no keys. Settings that are not an object give the plain
// defaults.
json merged(const json& defaults, const json& user) {
    json out = defaults;
    if (user.is_object()) {
        for (const auto& [name, entry] : user.items()) out[name] = entry;
    }
    return out;
}

// On false, out may already hold the names before the bad element. Both callers then drop the
// list, so ["A", 5] binds nothing.
bool read_names(const json& list, const std::string& where, std::vector<std::string>& out) {
    if (!list.is_array()) {
        Log::warning("input binding " + where + ": expected a list of names, got " + list.type_name());
        return false;
    }
    for (const json& n : list) {
        if (!n.is_string()) {
            Log::warning("input binding " + where + ": expected a name, got " + n.type_name());
            return false;
        }
        out.push_back(n.get<std::string>());
    }
    return true;
}

void keys_of(const json& list, const std::string& where, std::vector<int>& out) {
    std::vector<std::string> names;
    if (!read_names(list, where, names)) return;
    for (const std::string& n : names) {
        // Scancodes stand for key positions, so W, A, S and D keep their places on other keyboard
        // layouts.
        const SDL_Scancode code = SDL_GetScancodeFromName(n.c_str());
        if (code == SDL_SCANCODE_UNKNOWN) {
            Log::warning("input binding " + where + ": unknown key \"" + n + "\"");
        } else {
            out.push_back(code);
        }
    }
}

// Tries each name as a button first, then as an axis. SDL treats the triggers as axes, so
// "lefttrigger" lands in axes. Callers that pass null for axes take buttons only, and an axis name
// is then reported as unknown.
void pad_inputs_of(const json& list, const std::string& where, std::vector<int>& buttons,
                   std::vector<int>* axes) {
    std::vector<std::string> names;
    if (!read_names(list, where, names)) return;
    for (const std::string& n : names) {
        const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(n.c_str());
        if (b != SDL_CONTROLLER_BUTTON_INVALID) {
            buttons.push_back(b);
            continue;
        }
        const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(n.c_str());
        if (a != SDL_CONTROLLER_AXIS_INVALID && axes) {
            axes->push_back(a);
        } else {
            Log::warning("input binding " + where + ": unknown pad button \"" + n + "\"");
        }
    }
}
} // namespace

const json& InputBindings::default_keys() {
    static const json k = {
        {"Horizontal", {{"positive", {"D", "Right"}}, {"negative", {"A", "Left"}}}},
        {"Vertical", {{"positive", {"W", "Up"}}, {"negative", {"S", "Down"}}}},
        {"Sprint", {"Left Shift", "Right Shift"}},
        {"Jump", {"Space"}},
        {"Crouch", {"C"}},
        {"kick", {"F"}},
        {"GroundPunch", {"G"}},
        {"GroundPunch1", {"Q"}},
        {"GroundPunch2", {"E"}},
        {"Fire", {"G"}},
        {"Up", {"R", "PageUp"}},
        {"Down", {"V", "PageDown"}},
    };
    return k;
}

const json& InputBindings::default_pad() {
    // SDL stick values grow downward, which is why the vertical entries set invert.
    static const json p = {
        {"Horizontal",
         {{"axis", "leftx"}, {"invert", false}, {"positive", {"dpright"}}, {"negative", {"dpleft"}}}},
        {"Vertical", {{"axis", "lefty"}, {"invert", true}, {"positive", {"dpup"}}, {"negative", {"dpdown"}}}},
        {"Sprint", {"leftshoulder"}},
        {"Jump", {"a"}},
        {"Crouch", {"leftstick"}},
        {"kick", {"b"}},
        {"GroundPunch", {"x"}},
        {"GroundPunch1", {"y"}},
        {"GroundPunch2", {"rightshoulder"}},
        {"Fire", {"x"}},
        {"Up", {"righttrigger"}},
        {"Down", {"lefttrigger"}},
        // Camera look: the right stick, up positive like the mouse.
        {"Mouse X",
         {{"axis", "rightx"}, {"invert", false}, {"positive", json::array()}, {"negative", json::array()}}},
        {"Mouse Y",
         {{"axis", "righty"}, {"invert", true}, {"positive", json::array()}, {"negative", json::array()}}},
    };
    return p;
}

InputBindings InputBindings::from_settings(const json& keys, const json& pad) {
    InputBindings out;
    // Needs to be a named variable: items() refers into it for the whole loop.
    const json all_keys = merged(default_keys(), keys);
    for (const auto& [name, entry] : all_keys.items()) {
        const std::string where = "/keys/" + name;
        if (entry.is_object()) {
            KeyAxis a{name, {}, {}};
            // The contains test is required, because operator[] on a const JSON object must not be
            // given a missing key.
            if (entry.contains("positive")) keys_of(entry["positive"], where + "/positive", a.positive);
            if (entry.contains("negative")) keys_of(entry["negative"], where + "/negative", a.negative);
            out.key_axes.push_back(std::move(a));
        } else {
            KeyButton b{name, {}};
            keys_of(entry, where, b.keys);
            out.key_buttons.push_back(std::move(b));
        }
    }
    const json all_pad = merged(default_pad(), pad);
    for (const auto& [name, entry] : all_pad.items()) {
        const std::string where = "/pad/" + name;
        if (entry.is_object()) {
            // An axis of -1 means no stick is bound; the positive and negative buttons can still
            // be.
            PadAxis a{name, -1, false, {}, {}};
            if (entry.contains("axis")) {
                const json& ax = entry["axis"];
                if (ax.is_string())
                    a.axis = SDL_GameControllerGetAxisFromString(ax.get<std::string>().c_str());
                // Catches two cases: an unknown name, for which SDL returns the invalid value, and
                // a non-string such as 3, which leaves the initial -1, the same value. The entry
                // is kept either way.
                if (a.axis == SDL_CONTROLLER_AXIS_INVALID) {
                    Log::warning("input binding " + where + "/axis: unknown pad axis " + ax.dump());
                    a.axis = -1;
                }
            }
            if (entry.contains("invert") && entry["invert"].is_boolean())
                a.invert = entry["invert"].get<bool>();
            if (entry.contains("positive"))
                pad_inputs_of(entry["positive"], where + "/positive", a.positive, nullptr);
            if (entry.contains("negative"))
                pad_inputs_of(entry["negative"], where + "/negative", a.negative, nullptr);
            out.pad_axes.push_back(std::move(a));
        } else {
            PadButton b{name, {}, {}};
            pad_inputs_of(entry, where, b.buttons, &b.axes);
            out.pad_buttons.push_back(std::move(b));
        }
    }
    return out;
}
