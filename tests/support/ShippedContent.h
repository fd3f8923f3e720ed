// A copy of the shipped content for end-to-end runs (copied, not linked: content must not lead
// outside its folder), with the gameplay scene written out after `edit` has changed it.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

inline std::filesystem::path shipped_content_with(const std::filesystem::path& root,
                                                  const std::function<void(nlohmann::json&)>& edit) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(MH_SOURCE_DIR) / "assets";
    const fs::path content = root / "content";
    fs::create_directories(content / "scenes");
    for (const auto& entry : fs::directory_iterator(shipped)) {
        if (entry.path().filename() != "scenes")
            fs::copy(entry.path(), content / entry.path().filename(), fs::copy_options::recursive);
    }
    for (const auto& entry : fs::directory_iterator(shipped / "scenes")) {
        if (entry.path().filename() != "Gameplay 1.json")
            fs::copy(entry.path(), content / "scenes" / entry.path().filename());
    }
    // The shipped scene is read once per test program: tables of edits copy it, not the file.
    static const nlohmann::json shipped_scene = [&] {
        std::ifstream in(shipped / "scenes" / "Gameplay 1.json");
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str());
    }();
    nlohmann::json scene = shipped_scene;
    edit(scene);
    std::ofstream(content / "scenes" / "Gameplay 1.json") << scene.dump(1);
    return content;
}

/// The scene's root object named `name` (throws when there is none).
inline nlohmann::json& root_object(nlohmann::json& scene, const std::string& name) {
    for (auto& o : scene["objects"]) {
        if (o.value("name", "") == name) return o;
    }
    throw std::runtime_error("no root object " + name);
}

/// The component of `type` on `object` (throws when there is none).
inline nlohmann::json& component(nlohmann::json& object, const std::string& type) {
    for (auto& c : object["components"]) {
        if (c.value("type", "") == type) return c;
    }
    throw std::runtime_error("no component " + type);
}
