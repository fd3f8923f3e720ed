// Reads a scene or template file into a scene that has not begun, checking everything first:
// unknown component types, unknown or mistyped fields, dangling references, missing templates
// and assets all go into one report, and a scene with any problem is refused.
//
// The work is split in steps so that a background load can spread it over frames:
// parse, create the objects, read the fields.
#pragma once

#include "platform/core/LoadContext.h"
#include "platform/core/LoadReport.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Component;
class GameObject;
class Scene;
class Transform;

class SceneLoader {
  public:
    /// Loads into a fresh scene named `name` with list number `build_index`.
    SceneLoader(std::filesystem::path file, std::string name, int build_index);
    /// Loads the objects of `file` into `target` (the template store), under no parent.
    SceneLoader(std::filesystem::path file, Scene& target);
    ~SceneLoader();

    /// Does one slice of the work; true when finished (successfully or not).
    bool step();
    /// Runs every remaining step.
    void run();
    bool done() const { return phase_ == Phase::Done; }
    /// 0..1, by work done.
    float progress() const;
    const LoadReport& report() const { return report_; }
    /// The loaded scene (null when refused or taken already).
    std::unique_ptr<Scene> take_scene();
    /// The root objects created (for the template store).
    const std::vector<GameObject*>& roots() const { return roots_; }

    /// Objects and fields handled per step of a background load.
    static constexpr std::size_t k_items_per_step = 400;

  private:
    enum class Phase { Parse, Objects, Fields, Done };
    struct PendingObject {
        const nlohmann::json* data;
        Transform* parent;
        std::string path;
    };
    struct PendingComponent {
        Component* component;
        const nlohmann::json* data;
        std::string object_path;
    };

    void parse();
    void create_object(const PendingObject& p);
    void read_fields(const PendingComponent& p);
    /// One entry of an object's "components": a new component, or on a template instance the
    /// fields of the copy's component of that type.
    void read_component_entry(GameObject& g, const nlohmann::json& entry, std::size_t index,
                              const std::string& path, const std::string& instance_of);
    /// An object's "layer": a name from the content's layer table or a number 0-31.
    void read_layer(GameObject& g, const nlohmann::json& layer, const std::string& path);
    /// The "enabled" switch of a component entry, when it has one.
    void read_enabled(Component& component, const nlohmann::json& entry, const std::string& path);
    GameObject* resolve(const std::string& ref) const;
    void problem(const std::string& path, const std::string& field, const std::string& message);
    /// Runs the registered name checks of every component read from the file.
    void check_names();
    void finish();

    std::filesystem::path file_;
    std::string file_text_; // the file name used in reports
    std::string name_;
    int build_index_ = -1;
    std::unique_ptr<Scene> owned_;
    Scene* scene_ = nullptr;
    bool template_mode_ = false;
    Phase phase_ = Phase::Parse;
    nlohmann::json doc_;
    LoadReport report_;
    std::vector<PendingObject> objects_todo_;
    std::size_t objects_next_ = 0;
    std::vector<PendingComponent> fields_todo_;
    std::size_t fields_next_ = 0;
    std::map<std::string, GameObject*, std::less<>> ids_;
    std::vector<GameObject*> roots_;
    LoadContext ctx_;
};
