// A scene: owns its objects, drives their lifecycle hooks, delayed calls, routines and
// deferred destruction, and holds the per-scene subsystems (physics, navigation, animation).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/InvokeQueue.h"
#include "platform/core/MissingReference.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/SceneExtension.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

class Scene {
  public:
    explicit Scene(std::string name = "Untitled", int build_index = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// Number in the scene list, or -1 for a scene loaded by name only.
    int build_index() const { return build_index_; }
    const std::string& file() const { return file_; }
    void set_file(std::string file) { file_ = std::move(file); }

    // [Objects]
    /// A new empty object; it is active, so components added later wake at once.
    GameObject& create_object(std::string name, Transform* parent = nullptr);
    /// Copies `original` (a template or any object) and its whole tree into this scene, keeping
    /// its local pose, remapping references inside the tree. The copy's root is named
    /// "<name>(Clone)".
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    /// Deferred to the end of the frame; with a delay, after that many seconds of game time.
    void destroy(GameObject& object, float delay = 0.0f);
    /// Removes the component: its disable and destroy hooks run at the end of the frame.
    void destroy(Component& component, float delay = 0.0f);
    /// All objects, in creation order (children after their parents at load).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> root_objects() const;

    // [Lookups] active objects only unless asked otherwise
    /// By name, or by a path "Root/Child" from a root object.
    GameObject* find(std::string_view name_or_path) const;
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    template <class T> T* find_object_of_type(bool include_inactive = false) const {
        for (const auto& g : objects_) {
            if (g->is_destroying() || (!include_inactive && !g->active_in_hierarchy())) continue;
            if (T* c = g->get_component<T>()) return c;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
        std::vector<T*> out;
        for (const auto& g : objects_) {
            if (g->is_destroying() || (!include_inactive && !g->active_in_hierarchy())) continue;
            for (T* c : g->get_components<T>()) out.push_back(c);
        }
        return out;
    }

    // [Subsystems]
    template <class T> T& extension() {
        for (auto& [type, ext] : extensions_) {
            if (type == std::type_index(typeid(T))) return static_cast<T&>(*ext);
        }
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        extensions_.emplace_back(std::type_index(typeid(T)), std::move(made));
        sort_extensions();
        return ref;
    }
    template <class T> T* find_extension() const {
        for (auto& [type, ext] : extensions_) {
            if (type == std::type_index(typeid(T))) return static_cast<T*>(ext.get());
        }
        return nullptr;
    }

    /// Wakes every active object (after a load): creation hooks and enable hooks.
    void begin();
    bool begun() const { return begun_; }

    InvokeQueue& invokes() { return invokes_; }
    RoutineRunner& routines() { return routines_; }

    /// Runs a hook, catching MissingReference: one log line naming component and handler.
    template <class F> static void guarded(Component& c, const char* handler, F&& f) {
        try {
            f();
        } catch (const MissingReference& e) {
            report_missing(c, handler, e);
        }
    }
    static void report_missing(Component& c, std::string_view handler, const MissingReference& e);

    /// The scene game code talks to when it has no object at hand (the engine sets it).
    static Scene* active() { return active_; }
    static void set_active(Scene* scene) { active_ = scene; }

  private:
    friend class GameObject;
    friend class Component;
    friend class SceneBuilder;
    // The frame driver runs the frame's steps (SceneDriver.h); game code never does.
    friend class SceneDriver;

    // [Frame] in the order of the frame
    void run_pending_starts();
    void run_fixed_update(float step);
    void run_update();
    void run_scheduled();
    void run_animate(float dt);
    void run_late_update();
    void end_frame();
    /// Carries out deferred destruction (also delayed destruction that has come due).
    void flush_destroyed();
    void notify_application_quit();

    enum Hook { k_update, k_fixed, k_late, k_hook_count };

    GameObject& make_object(std::string name, Transform* parent);
    void on_component_attached(Component& c);
    /// Brings the component's hooks in line with "active in hierarchy and enabled".
    void refresh_component(Component& c);
    void refresh_object_components(GameObject& g);
    void on_deactivated(GameObject& g);
    void notify_parent_changed(GameObject& g);
    void remove_from_lists(Component& c);
    void compact_lists();
    /// Puts a dispatch list back in execution order after a component of a lower order joined it.
    void sort_list(int hook);
    void mark_destroying(GameObject& g);
    /// Disable and destroy hooks (as far as they apply), and the end of its routines and calls.
    void end_component(Component& c);
    void run_destroy_hooks(GameObject& g);
    /// Active-in-hierarchy flags of a tree being built, without hooks.
    static void set_hierarchy_flags(GameObject& g, bool parent_active);
    void erase_subtree(GameObject& g);
    void sort_extensions();
    GameObject& clone_tree(const GameObject& original, Transform* parent, CloneMap& map,
                           std::vector<GameObject*>& made,
                           std::vector<std::pair<const Component*, Component*>>& pairs);
    GameObject& instantiate_impl(const GameObject& original, Transform* parent, const Vec3* position,
                                 const Quat* rotation);
    void wake(const std::vector<GameObject*>& objects);

    struct DelayedDestroy {
        double due;
        HandleId target;
    };

    std::string name_;
    int build_index_;
    std::string file_;
    bool begun_ = false;
    int building_ = 0; // while > 0, hooks wait (loading, cloning)
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> lists_[k_hook_count];
    std::vector<Component*> pending_start_;
    std::vector<Component*> start_batch_;
    std::vector<HandleId> pending_destroy_;
    std::vector<HandleId> destroy_batch_; // the destructions being carried out (buffer kept)
    std::vector<DelayedDestroy> delayed_destroy_;
    // The children of the objects whose destroy hooks are running, each nested call's above its
    // caller's (hooks may reshape the tree).
    std::vector<Transform*> destroy_snapshots_;
    bool lists_dirty_ = false;
    // A list holds components out of execution order (sorted before its next pass).
    bool lists_unsorted_[k_hook_count] = {};
    int lists_max_order_[k_hook_count] = {};
    InvokeQueue invokes_;
    RoutineRunner routines_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneExtension>>> extensions_;
    // The extensions of a phase, copied before it runs: a hook may create a new extension.
    std::vector<SceneExtension*> extension_pass_;
    template <class F> void for_each_extension(F&& f) {
        extension_pass_.clear();
        for (auto& e : extensions_) extension_pass_.push_back(e.second.get());
        for (std::size_t i = 0; i < extension_pass_.size(); ++i) f(*extension_pass_[i]);
    }

    static inline Scene* active_ = nullptr;
};
