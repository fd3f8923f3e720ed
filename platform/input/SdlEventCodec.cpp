/*
 * Converts SDL events to JSON and back for the event types listed in one table. to_json() finds
 * the type's name there and writes the fields that matter for it; from_json() looks the name up
 * again and fills a zeroed event, checking each number against the range of its field. Both
 * switches have to name the same fields, or an event written by one cannot be read by the other.
 * Fields that follow from the type, such as pressed or released, are not written but set again on
 * reading.
 */
#include "platform/input/SdlEventCodec.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {
struct Kind {
    Uint32 type;
    const char* name;
};
// Shared by both directions. A type without a row is not written, and renaming a row makes JSON
// written under the old name unreadable.
const Kind k_kinds[] = {
    {SDL_KEYDOWN, "key_down"},
    {SDL_KEYUP, "key_up"},
    {SDL_MOUSEBUTTONDOWN, "mouse_down"},
    {SDL_MOUSEBUTTONUP, "mouse_up"},
    {SDL_MOUSEMOTION, "mouse_motion"},
    {SDL_FINGERDOWN, "finger_down"},
    {SDL_FINGERMOTION, "finger_motion"},
    {SDL_FINGERUP, "finger_up"},
    {SDL_CONTROLLERDEVICEADDED, "pad_added"},
    {SDL_CONTROLLERDEVICEREMOVED, "pad_removed"},
    {SDL_CONTROLLERBUTTONDOWN, "pad_down"},
    {SDL_CONTROLLERBUTTONUP, "pad_up"},
    {SDL_CONTROLLERAXISMOTION, "pad_axis"},
    {SDL_WINDOWEVENT, "window"},
    {SDL_QUIT, "quit"},
};

// True when the number `j` has a value of type T (a whole number for an integer field).
template <class T> bool fits(const nlohmann::json& j) {
    using limits = std::numeric_limits<T>;
    // Checked as a double before narrowing: 1e39 is finite as a double but too large for a float
    // field.
    if constexpr (std::is_floating_point_v<T>) {
        const double v = j.get<double>();
        return std::isfinite(v) && std::fabs(v) <= static_cast<double>(limits::max());
    } else if (j.is_number_unsigned()) {
        // Tested before the signed case, because the library's is_number_integer() is true for
        // unsigned numbers too. A value of 300 is refused for an 8-bit button, while 4294967295,
        // the `which` of touch-made mouse events, fits its 32-bit field.
        return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(limits::max());
    } else if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            return v >= static_cast<std::int64_t>(limits::min()) &&
                   v <= static_cast<std::int64_t>(limits::max());
        } else {
            // The sign is checked first, since the cast would turn -1 into a huge positive number.
            return v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(limits::max());
        }
    }
    // Even 3.0 ends up here, as the library stores it as a floating-point number.
    return false; // a fraction where the field holds a whole number
}

// Reads field `name` of `j` into `out`; false (with the field named in `error`) when it is
// missing, not a number or outside the range of the field.
template <class T> bool get(const nlohmann::json& j, const char* name, T& out, std::string& error) {
    // Leaves `out` as it was on failure, and fills `error` only then.
    auto it = j.find(name);
    if (it == j.end() || !it->is_number()) {
        error = std::string("event field \"") + name + "\" is missing or not a number";
        return false;
    }
    if (!fits<T>(*it)) {
        error = std::string("event field \"") + name + "\" is out of range";
        return false;
    }
    out = it->get<T>();
    return true;
}
} // namespace

// Returns false, with `out` untouched, for a type that is not in the table, so the caller can pass
// over such events.
bool SdlEventCodec::to_json(const SDL_Event& e, nlohmann::json& out) {
    const char* name = nullptr;
    for (const Kind& k : k_kinds) {
        if (k.type == e.type) name = k.name;
    }
    if (!name) return false;
    out = nlohmann::json::object();
    out["type"] = name;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Of the key data only the scancode, modifiers and repeat flag are kept. A key event read
        // back has no key symbol, which InputSystem does not use.
        out["scancode"] = static_cast<int>(e.key.keysym.scancode);
        out["mod"] = e.key.keysym.mod;
        out["repeat"] = e.key.repeat;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out["which"] = e.button.which;
        out["button"] = e.button.button;
        out["x"] = e.button.x;
        out["y"] = e.button.y;
        break;
    case SDL_MOUSEMOTION:
        out["which"] = e.motion.which;
        out["x"] = e.motion.x;
        out["y"] = e.motion.y;
        out["xrel"] = e.motion.xrel;
        out["yrel"] = e.motion.yrel;
        out["state"] = e.motion.state;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        out["touch"] = e.tfinger.touchId;
        out["finger"] = e.tfinger.fingerId;
        out["x"] = e.tfinger.x;
        out["y"] = e.tfinger.y;
        out["dx"] = e.tfinger.dx;
        out["dy"] = e.tfinger.dy;
        out["pressure"] = e.tfinger.pressure;
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        out["which"] = e.cdevice.which;
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        out["which"] = e.cbutton.which;
        out["button"] = e.cbutton.button;
        break;
    case SDL_CONTROLLERAXISMOTION:
        out["which"] = e.caxis.which;
        out["axis"] = e.caxis.axis;
        out["value"] = e.caxis.value;
        break;
    case SDL_WINDOWEVENT:
        out["event"] = e.window.event;
        out["data1"] = e.window.data1;
        out["data2"] = e.window.data2;
        break;
    default:
        break;
    }
    return true;
}

// On false, `error` says why and `e` may be half filled, so it must not be used.
bool SdlEventCodec::from_json(const nlohmann::json& j, SDL_Event& e, std::string& error) {
    // Fields that the JSON does not carry, such as timestamps and window ids, read as 0 instead of
    // leftover memory.
    std::memset(&e, 0, sizeof e);
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        error = "an event needs a \"type\"";
        return false;
    }
    const std::string name = j["type"].get<std::string>();
    const Kind* kind = nullptr;
    for (const Kind& k : k_kinds) {
        if (name == k.name) kind = &k;
    }
    if (!kind) {
        // The name comes from the input, so only its first 40 characters go into the message.
        error = "unknown event type \"" + name.substr(0, 40) + "\"";
        return false;
    }
    e.type = kind->type;
    // Read as a plain int, because numeric_limits has no usable range for the SDL_Scancode enum;
    // the real range is checked after that.
    int scancode = 0;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!get(j, "scancode", scancode, error) || !get(j, "mod", e.key.keysym.mod, error) ||
            !get(j, "repeat", e.key.repeat, error))
            return false;
        // The same bounds as in InputSystem::key_event(), which would ignore such a key; here it
        // is reported as an error.
        if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) {
            error = "key scancode " + std::to_string(scancode) + " is out of range";
            return false;
        }
        e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
        e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        e.button.state = e.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        // Reading stops at the first bad field, so `error` names that one.
        return get(j, "which", e.button.which, error) && get(j, "button", e.button.button, error) &&
               get(j, "x", e.button.x, error) && get(j, "y", e.button.y, error);
    case SDL_MOUSEMOTION:
        return get(j, "which", e.motion.which, error) && get(j, "x", e.motion.x, error) &&
               get(j, "y", e.motion.y, error) && get(j, "xrel", e.motion.xrel, error) &&
               get(j, "yrel", e.motion.yrel, error) && get(j, "state", e.motion.state, error);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return get(j, "touch", e.tfinger.touchId, error) && get(j, "finger", e.tfinger.fingerId, error) &&
               get(j, "x", e.tfinger.x, error) && get(j, "y", e.tfinger.y, error) &&
               get(j, "dx", e.tfinger.dx, error) && get(j, "dy", e.tfinger.dy, error) &&
               get(j, "pressure", e.tfinger.pressure, error);
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        // Carried over unchanged: a device index when a pad is added, an instance id when it is
        // removed.
        return get(j, "which", e.cdevice.which, error);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        e.cbutton.state = e.type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        return get(j, "which", e.cbutton.which, error) && get(j, "button", e.cbutton.button, error);
    case SDL_CONTROLLERAXISMOTION:
        return get(j, "which", e.caxis.which, error) && get(j, "axis", e.caxis.axis, error) &&
               get(j, "value", e.caxis.value, error);
    case SDL_WINDOWEVENT:
        return get(j, "event", e.window.event, error) && get(j, "data1", e.window.data1, error) &&
               get(j, "data2", e.window.data2, error);
    // Quit has no fields beyond its type.
    default:
        return true;
    }
}
