// A scene object: name, tag, layer, activation, a transform and its components.
#pragma once

#include "platform/core/MethodArg.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class Component;
class Scene;

class GameObject final : public Object {
  public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    /// Physics and camera layer, 0-31.
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    bool active_self() const { return active_self_; }
    /// Active itself and all its parents active.
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    /// The scene that owns this object. Template prototypes live in the template store's scene,
    /// which never runs.
    Scene& scene() const { return *scene_; }
    /// "Root/Child/Object", for logs and reports.
    std::string path() const;

    // [Components]
    template <class T, class... Args> T& add_component(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    /// Adds a component created from a registered type (scene loading, cloning).
    Component& add_component(std::unique_ptr<Component> component);

    /// The first component of type T (live, not being removed), or null.
    template <class T> T* get_component() const {
        for (const auto& c : components_) {
            if (!is_removed(*c)) {
                if (T* t = dynamic_cast<T*>(c.get())) return t;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (!is_removed(*c)) {
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            }
        }
        return out;
    }
    /// This object first, then its descendants depth first. Inactive objects only on request.
    template <class T> T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (const Transform* child : transform_.children()) {
            if (T* t = child->game_object().get_component_in_children<T>(include_inactive)) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    /// This object first, then its ancestors.
    template <class T> T* get_component_in_parent(bool include_inactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject& g = t->game_object();
            if (!include_inactive && !g.active_in_hierarchy_) continue;
            if (T* c = g.get_component<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// The first live component whose registered type has this name (no header of its class
    /// needed), or null.
    Component* get_component_named(std::string_view type) const;

    /// Calls the named method on every component of this object that has it (buttons, animation
    /// events). Returns false when no component has it.
    bool send_message(std::string_view method, const MethodArg& arg = {});
    /// Some component of this object registers `method` (send_message would find a receiver).
    bool has_method(std::string_view method) const;

  private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    GameObject(Scene& scene, std::string name);

    Component& attach(std::unique_ptr<Component> component);
    static bool is_removed(const Component& c);
    void on_parent_changed();
    /// Recomputes active_in_hierarchy_ down the tree and runs the enable/disable hooks.
    void refresh_active(bool parent_active);

    template <class T> void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        for (const auto& c : components_) {
            if (!is_removed(*c)) {
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            }
        }
        for (const Transform* child : transform_.children()) {
            child->game_object().collect_in_children<T>(out, include_inactive);
        }
    }

    Scene* scene_;
    std::size_t scene_index_ = 0; // position in the scene's object list
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};
