// Object templates (assets/templates/<name>.json), loaded once into a store that never runs,
// and cloned into scenes.
#pragma once

#include "platform/core/LoadReport.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

class GameObject;
class Scene;

class TemplateLibrary {
  public:
    /// The template's root object, loading it on first use; null (problems in `report`) when the
    /// file is missing or broken.
    static GameObject* get(const std::string& name, LoadReport& report);
    /// The template if it is loaded already, else null.
    static GameObject* find_loaded(std::string_view name);
    /// The scene holding every template's objects; it never begins, so nothing in it runs.
    static Scene& store();
    /// Forgets every template (tests; content reload). Handles to them go stale.
    static void clear();

  private:
    static inline std::unique_ptr<Scene> store_;
    static inline std::map<std::string, GameObject*, std::less<>> loaded_;
    static inline std::set<std::string, std::less<>> loading_;
};
