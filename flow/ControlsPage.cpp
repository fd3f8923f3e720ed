#include "flow/ControlsPage.h"

#include "platform/app/Settings.h"
#include "platform/core/GameObject.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {
struct Action {
    const char* caption;
    /// Places in the "keys" and "pad" settings, joined on the line ("Vertical/positive").
    std::array<const char*, 4> places;
};

// In the order a player needs them; the captions are the on-screen buttons' names where there is one.
constexpr std::array<Action, 10> k_actions{{
    {"Move", {"Vertical/positive", "Horizontal/negative", "Vertical/negative", "Horizontal/positive"}},
    {"Sprint", {"Sprint"}},
    {"Jump", {"Jump"}},
    {"Crouch", {"Crouch"}},
    {"Kick", {"kick"}},
    {"Punch (hold, standing: rockets)", {"GroundPunch"}},
    {"Slam", {"GroundPunch1"}},
    {"Stomp", {"GroundPunch2"}},
    {"Fly up (dragon)", {"Up"}},
    {"Fly down (dragon)", {"Down"}},
}};

/// The names bound at one place ("/keys/Jump"): "Space", "Left Shift or Right Shift", or "-".
std::string bound(const std::string& pointer) {
    std::string out;
    try {
        const nlohmann::json::json_pointer at(pointer);
        if (!Settings::all().contains(at)) return "-";
        const nlohmann::json& v = Settings::all().at(at);
        if (v.is_array()) {
            for (const nlohmann::json& n : v) {
                if (!n.is_string()) continue;
                out += (out.empty() ? "" : " or ") + n.get<std::string>();
            }
        } else if (v.is_object() && v.contains("axis") && v["axis"].is_string()) {
            out = "stick " + v["axis"].get<std::string>();
        }
    } catch (const nlohmann::json::exception&) {
    }
    return out.empty() ? "-" : out;
}

std::string map_of(const char* root) {
    std::string text;
    for (const Action& a : k_actions) {
        std::string names;
        for (const char* place : a.places) {
            if (!place) break;
            const std::string b = bound(std::string(root) + place);
            if (b == "-") continue;
            names += (names.empty() ? "" : ", ") + b;
        }
        text += std::string(a.caption) + ": " + (names.empty() ? "-" : names) + "\n";
    }
    return text;
}

void set_text(const Ref<GameObject>& object, const std::string& text) {
    if (GameObject* g = object.try_get()) {
        if (Label* l = g->get_component<Label>()) l->set_text(text);
    }
}
} // namespace

std::string ControlsPage::keys_map() {
    return map_of("/keys/") + "Pause: Esc";
}

std::string ControlsPage::pad_map() {
    // The sticks move and look; the pad's axes are bindings too.
    return "Move: " + bound("/pad/Horizontal") + ", " + bound("/pad/Vertical") +
           "\nLook: " + bound("/pad/Mouse X") + ", " + bound("/pad/Mouse Y") + "\n" + map_of("/pad/") +
           "Pause: Back";
}

std::string ControlsPage::touch_map() {
    return "Move: drag the stick (bottom left)\n"
           "Look: drag anywhere else\n"
           "Fight: tap the buttons on the right\n"
           "Rockets: hold PUNCH while standing\n"
           "Pick up a car: walk up to it, tap PICK\n"
           "Pause: the pause button (top right)";
}

void ControlsPage::Open() {
    if (GameObject* back = returnTo.try_get()) back->set_active(false);
    panel->set_active(true);
    set_text(keysText, keys_map());
    set_text(padText, pad_map());
    set_text(touchText, touch_map());
}

void ControlsPage::Close() {
    panel->set_active(false);
    if (GameObject* back = returnTo.try_get()) back->set_active(true);
}

void ControlsPage::update() {
    // The back key leaves the page for the pause dialog, and is nobody else's.
    if (panel && panel->active_self() && VirtualInput::back_pressed()) {
        VirtualInput::consume_back();
        Close();
    }
}
