/*
 * Loads each template file once into a shared store scene and hands out its root object by name.
 * get() answers from loaded_ when it can, otherwise runs a SceneLoader to the end and remembers
 * the root only if the load had no problems.
 */
#include "platform/core/TemplateLibrary.h"

#include "platform/core/SceneDriver.h"

#include "platform/core/AssetLibrary.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"

Scene& TemplateLibrary::store() {
    if (!store_) store_ = std::make_unique<Scene>("(templates)", -1);
    return *store_;
}

GameObject* TemplateLibrary::find_loaded(std::string_view name) {
    auto it = loaded_.find(name);
    return it == loaded_.end() ? nullptr : it->second;
}

GameObject* TemplateLibrary::get(const std::string& name, LoadReport& report) {
    if (GameObject* g = find_loaded(name)) return g;
    const std::filesystem::path file = AssetLibrary::root() / "templates" / (name + ".json");
    if (name.empty() || name.find("..") != std::string::npos) {
        report.add(LoadProblem{file.string(), "", "", "invalid template name \"" + name + "\""});
        return nullptr;
    }
    // A name is in loading_ only while its own loader runs, so meeting it here means the request
    // came from inside that load, as when A holds B and B holds A.
    if (loading_.count(name)) {
        report.add(LoadProblem{file.string(), "", "", "template \"" + name + "\" contains itself"});
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        report.add(LoadProblem{file.string(), "", "", "missing template \"" + name + "\""});
        return nullptr;
    }
    loading_.insert(name);
    SceneLoader loader(file, store());
    loader.run();
    loading_.erase(name);
    for (const LoadProblem& p : loader.report().problems()) report.add(p);
    // A template needs exactly one root. On failure the objects already created are removed,
    // because the store is shared with the other templates.
    if (!loader.report().ok() || loader.roots().size() != 1) {
        for (GameObject* r : loader.roots()) store().destroy(*r);
        SceneDriver::flush_destroyed(store());
        return nullptr;
    }
    GameObject* root = loader.roots().front();
    loaded_.emplace(name, root);
    return root;
}

void TemplateLibrary::clear() {
    // These pointers refer to objects in the store, so they go before it does.
    loaded_.clear();
    loading_.clear();
    store_.reset();
}

bool field_detail::is_template_root(const std::string& name, const GameObject* root) {
    return root && TemplateLibrary::find_loaded(name) == root;
}
