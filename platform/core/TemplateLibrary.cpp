#include "platform/core/TemplateLibrary.h"

#include "platform/core/SceneDriver.h"

#include "platform/core/AssetLibrary.h"
#include "platform/core/ContentPath.h"
#include "platform/core/Excerpt.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"

#include <algorithm>

Scene& TemplateLibrary::store() {
    if (!store_) store_ = std::make_unique<Scene>("(templates)", -1);
    return *store_;
}

GameObject* TemplateLibrary::find_loaded(std::string_view name) {
    auto it = loaded_.find(name);
    return it == loaded_.end() ? nullptr : it->second;
}

bool TemplateLibrary::locate(const std::string& name, std::filesystem::path& file, std::string& why) {
    if (!content_path(AssetLibrary::root() / "templates", name + ".json", file, why)) {
        why = "invalid template name: " + why;
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        why = "missing template \"" + excerpt(name, 80) + "\"";
        return false;
    }
    return true;
}

GameObject* TemplateLibrary::get(const std::string& name, LoadReport& report) {
    if (GameObject* g = find_loaded(name)) return g;
    std::filesystem::path file;
    std::string why;
    if (!locate(name, file, why)) return nullptr; // the caller says where the name was written
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
        std::string chain;
        for (auto it = std::find(loading_.begin(), loading_.end(), name); it != loading_.end(); ++it)
            chain += "\"" + excerpt(*it, 80) + "\" -> ";
        add_once(report, LoadProblem{file.string(), "", "",
                                     "template \"" + excerpt(name, 80) + "\" contains itself (" + chain +
                                         "\"" + excerpt(name, 80) + "\")"});
        return nullptr;
    }
    loading_.push_back(name);
    SceneLoader loader(file, store());
    loader.run();
    loading_.pop_back();
    // A template used by several objects, or broken deep inside, is reported once per problem.
    for (const LoadProblem& p : loader.report().problems()) add_once(report, p);
    if (!loader.report().ok() || loader.roots().size() != 1) {
        for (GameObject* r : loader.roots()) store().destroy(*r);
        SceneDriver::flush_destroyed(store());
        return nullptr;
    }
    GameObject* root = loader.roots().front();
    loaded_.emplace(name, root);
    return root;
}

void TemplateLibrary::add_once(LoadReport& report, const LoadProblem& problem) {
    for (const LoadProblem& p : report.problems()) {
        if (p.file == problem.file && p.object_path == problem.object_path && p.field == problem.field &&
            p.message == problem.message)
            return;
    }
    report.add(problem);
}

void TemplateLibrary::clear() {
    loaded_.clear();
    loading_.clear();
    store_.reset();
}

bool field_detail::is_template_root(const std::string& name, const GameObject* root) {
    return root && TemplateLibrary::find_loaded(name) == root;
}
