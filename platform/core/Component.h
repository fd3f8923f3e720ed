// Base of every behaviour on a scene object: the lifecycle hooks, delayed calls and routines.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/MethodArg.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeInfo.h"

#include <cstdint>
#include <string>
#include <string_view>

class Collider;
template <class T> struct TemplateOf;
struct Collision;

class Component : public Object {
  public:
    ~Component() override = default;

    GameObject& game_object() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    Scene& scene() const { return owner_->scene(); }
    const std::string& name() const { return owner_->name(); }
    bool compare_tag(std::string_view tag) const { return owner_->compare_tag(tag); }

    /// The component's own switch; hooks run only while this and the object's activation hold.
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const { return live_; }

    virtual const TypeInfo& type_info() const = 0;
    const std::string& type_name() const { return type_info().name; }

    template <class T> T* get_component() const { return owner_->get_component<T>(); }

    // [Lifecycle hooks] each runs inside the engine's MissingReference guard.
    /// Once, when the object is first active in the hierarchy (also if this component is disabled).
    virtual void awake() {}
    /// Whenever "active in hierarchy and enabled" becomes true.
    virtual void on_enable() {}
    /// Whenever "active in hierarchy and enabled" becomes false, and before destruction.
    virtual void on_disable() {}
    /// Once, before the first update or fixed_update of this component.
    virtual void start() {}
    /// Every frame while active and enabled.
    virtual void update();
    /// Every 0.02 s physics step while active and enabled (none at time scale 0).
    virtual void fixed_update();
    /// After the frame's updates, delayed calls and animation (cameras).
    virtual void late_update();
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_stay(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*collision*/) {}
    /// After the animation controller on this object evaluated (root motion). Taking this hook
    /// means the component applies the root motion itself.
    virtual void on_animator_move() {}
    virtual bool wants_animator_move() const { return false; }
    /// The IK pass of the given animation layer.
    virtual void on_animator_ik(int /*layer*/) {}
    /// The object's transform got a new parent (or an ancestor did).
    virtual void on_transform_parent_changed() {}
    virtual void on_application_quit() {}
    /// When the component or its object is destroyed (only if awake ran).
    virtual void on_destroy() {}

    // [Calls by name] the method must be registered for the type.
    /// Calls the method after `delay` seconds of game time (stands still at time scale 0).
    void invoke(std::string_view method, float delay);
    /// First call after `delay`, then every `interval` seconds of game time.
    void invoke_repeating(std::string_view method, float delay, float interval);
    void cancel_invoke();
    void cancel_invoke(std::string_view method);
    bool is_invoking() const;
    bool is_invoking(std::string_view method) const;
    /// Calls a registered method now. False (with a warning) when the type has no such method.
    bool call(std::string_view method, const MethodArg& arg = {});

    // [Routines]
    /// Runs the routine at once up to its first wait. Refused (warning) on an inactive object.
    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();

    // [Objects]
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    /// A copy of a typed template, as the copy's root component (defined in TemplateOf.h).
    template <class T>
    T& instantiate(const TemplateOf<T>& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
    /// Deferred to the end of the frame, or after `delay` seconds of game time.
    void destroy(GameObject& object, float delay = 0.0f);
    void destroy(Component& component, float delay = 0.0f);

    // For the scene's dispatch loops.
    bool has_started() const { return started_; }
    std::uint32_t skipped_hooks() const { return skipped_; }
    void clear_list_index(int hook) { list_index_[hook] = -1; }

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool live_ = false; // last state reported through on_enable/on_disable
    bool awoken_ = false;
    bool started_ = false;
    bool removed_ = false; // removal requested; freed at the end of the frame
    bool start_queued_ = false;
    std::uint32_t skipped_ = 0;                 // hooks found not overridden on this instance
    std::int32_t list_index_[3] = {-1, -1, -1}; // position in the scene's dispatch lists
};
