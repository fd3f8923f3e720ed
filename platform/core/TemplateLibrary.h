// Object templates (assets/templates/<name>.json), loaded once into a store that never runs,
// and cloned into scenes.
#pragma once

#include "platform/core/LoadReport.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class Scene;

class TemplateLibrary {
  public:
    /// The template's root object, loading it on first use. Null when the name names no template
    /// file (nothing is reported: the caller says where the name was written, see locate()) or
    /// when the template is broken or contains itself (its problems go into `report`, each once).
    static GameObject* get(const std::string& name, LoadReport& report);
    /// The file of template `name`; false with the reason ("missing template ...", or a name that
    /// leaves the content folder) when there is none.
    static bool locate(const std::string& name, std::filesystem::path& file, std::string& why);
    /// The template if it is loaded already, else null.
    static GameObject* find_loaded(std::string_view name);
    /// The scene holding every template's objects; it never begins, so nothing in it runs.
    static Scene& store();
    /// Forgets every template (tests; content reload). Handles to them go stale.
    static void clear();

  private:
    static inline std::unique_ptr<Scene> store_;
    static inline std::map<std::string, GameObject*, std::less<>> loaded_;
    static void add_once(LoadReport& report, const LoadProblem& problem);

    /// The templates being read, outermost first (a template named again inside is a cycle).
    static inline std::vector<std::string> loading_;
};
