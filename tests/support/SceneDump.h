// Reading the scene dumps a scripted run writes (docs/scripting.md, "dump").
#pragma once

#include <nlohmann/json.hpp>

#include <string>

/// The dumped object at `path` ("Hero", "Hero/Model/Hips"), or nullptr when the dump has none.
inline const nlohmann::json* object_at(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}
