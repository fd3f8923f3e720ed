// What a field reader needs while a scene or template file is read: where it is (for reports),
// how to resolve references, templates and assets.
#pragma once

#include "platform/core/LoadReport.h"

#include <filesystem>
#include <functional>
#include <string>

class GameObject;
class Scene;

class LoadContext {
  public:
    LoadReport* report = nullptr;
    std::string file;
    std::string object_path;
    std::string field;

    /// Object reference: "id" or "id/child/child"; null when it does not resolve.
    std::function<GameObject*(const std::string& ref)> resolve_object;
    /// Template by name (loaded on first use); null when missing or broken.
    std::function<GameObject*(const std::string& name)> resolve_template;
    /// The content folder asset paths are relative to.
    std::filesystem::path asset_root;
    /// The scene the objects are created in (the template store for a template file).
    const Scene* scene = nullptr;
    /// A template file: objects it calls by name may live in the scene it is placed in.
    bool in_template = false;

    /// Records a problem at the current file, object and field.
    void problem(std::string message) const {
        if (report) report->add(LoadProblem{file, object_path, field, std::move(message)});
    }
};
