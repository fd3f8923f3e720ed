// Keyboard and gamepad bindings of the named axes and buttons: the defaults, and the settings
// file's "keys" and "pad" sections laid over them action by action.
//
//   "keys": {"Horizontal": {"positive": ["D", "Right"], "negative": ["A", "Left"]}, "Jump": ["Space"]}
//   "pad":  {"Vertical": {"axis": "lefty", "invert": true, "positive": ["dpup"], "negative": ["dpdown"]},
//            "Jump": ["a"], "Up": ["righttrigger"]}
// Key names are SDL key names; pad names are SDL game controller button and axis names (an axis
// in a button list counts as held past half way, for the triggers).
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class InputBindings {
  public:
    struct KeyAxis {
        std::string name;
        std::vector<int> positive; ///< scancodes
        std::vector<int> negative;
    };
    struct KeyButton {
        std::string name;
        std::vector<int> keys; ///< scancodes
    };
    struct PadAxis {
        std::string name;
        int axis = -1; ///< SDL_GameControllerAxis, -1 for none
        bool invert = false;
        std::vector<int> positive; ///< SDL_GameControllerButton
        std::vector<int> negative;
    };
    struct PadButton {
        std::string name;
        std::vector<int> buttons; ///< SDL_GameControllerButton
        std::vector<int> axes;    ///< SDL_GameControllerAxis, held past half way
    };

    /// The shipped default bindings as settings JSON.
    static const nlohmann::json& default_keys();
    static const nlohmann::json& default_pad();
    /// The defaults with each action named in `keys` / `pad` replaced by that entry. A malformed
    /// entry or an unknown key or pad name is logged as a warning and skipped.
    static InputBindings from_settings(const nlohmann::json& keys, const nlohmann::json& pad);

    std::vector<KeyAxis> key_axes;
    std::vector<KeyButton> key_buttons;
    std::vector<PadAxis> pad_axes;
    std::vector<PadButton> pad_buttons;
};
