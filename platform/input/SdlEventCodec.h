// The SDL input events the game reacts to, as JSON and back (input recordings): keys, mouse,
// fingers, game controllers, window focus and quit.
#pragma once

#include <SDL.h>
#include <nlohmann/json_fwd.hpp>

#include <string>

class SdlEventCodec {
  public:
    /// False for an event of a kind the game does not use (it is then not recorded).
    static bool to_json(const SDL_Event& event, nlohmann::json& out);
    /// False with `error` when the JSON is not an event written by to_json.
    static bool from_json(const nlohmann::json& j, SDL_Event& out, std::string& error);
};
