/*
 * Keeps an object's components and its cached active state, and tells the scene about changes.
 * Activation and reparenting both lead to refresh_active, which recurses through the transform's
 * children. Lookups and messages skip components marked removed, since these can still sit in the
 * list.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <array>

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Components go first, newest first, while the object is still whole.
    while (!components_.empty()) components_.pop_back();
}

std::string GameObject::path() const {
    std::string out = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        out = t->game_object().name() + "/" + out;
    return out;
}

bool GameObject::is_removed(const Component& c) {
    return c.removed_;
}

Component* GameObject::get_component_named(std::string_view type) const {
    for (const auto& c : components_)
        if (!c->removed_ && c->type_name() == type) return c.get();
    return nullptr;
}

Component& GameObject::add_component(std::unique_ptr<Component> component) {
    return attach(std::move(component));
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    // The scene is told last, when the component already has its owner and its place in the list.
    scene_->on_component_attached(c);
    return c;
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    const Transform* p = transform_.parent();
    refresh_active(p ? p->game_object().active_in_hierarchy_ : true);
}

void GameObject::refresh_active(bool parent_active) {
    const bool now = parent_active && active_self_;
    // An unchanged result ends the walk, as descendants depend on this object only through this
    // flag. Under an inactive parent, set_active(true) therefore changes active_self_ alone.
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    if (!now) scene_->on_deactivated(*this);
    scene_->refresh_object_components(*this);
    const std::vector<Transform*>& live = transform_.children();
    const std::size_t n = live.size();
    if (n == 0) return;
    // Hooks may reshape the tree; walk a snapshot. Pooled objects switch on and off all the
    // time, so the snapshots live in one buffer kept between calls, each nested call's above its
    // caller's (indices, not pointers: a nested call may grow the buffer).
    thread_local std::vector<Transform*> snapshots;
    // With three children here, base is 0 and a nested call starts at 3.
    const std::size_t base = snapshots.size();
    snapshots.insert(snapshots.end(), live.begin(), live.end());
    for (std::size_t i = base; i < base + n; ++i) {
        Transform* child = snapshots[i];
        // A child that a hook moved elsewhere is skipped, since this object's state no longer
        // governs it. The member is passed instead of `now` because a hook may have toggled this
        // object meanwhile.
        if (child->parent() == &transform_) child->game_object().refresh_active(active_in_hierarchy_);
    }
    snapshots.resize(base);
}

void GameObject::on_parent_changed() {
    const Transform* p = transform_.parent();
    refresh_active(p ? p->game_object().active_in_hierarchy_ : true);
    scene_->notify_parent_changed(*this);
}

bool GameObject::has_method(std::string_view method) const {
    for (const auto& c : components_) {
        if (!c->removed_ && c->type_info().method(method)) return true;
    }
    return false;
}

bool GameObject::send_message(std::string_view method, const MethodArg& arg) {
    bool found = false;
    // Indexing and rereading the size keep the loop valid when a called method adds components;
    // those appended get the message too.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.removed_) continue;
        if (const MethodInfo* m = c.type_info().method(method)) {
            found = true;
            Scene::guarded(c, m->name.c_str(), [&] { m->call(c, arg); });
        }
    }
    return found;
}
