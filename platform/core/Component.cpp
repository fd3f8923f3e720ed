/*
 * Implements the parts of a component that rely on its scene: switching it on and off, delayed
 * calls, routines, copying and destruction. Most methods look up what they need and forward to the
 * scene's invoke list or routine runner, passing this component's id_ as the owner of the entry.
 * Calls that go through scene() need owner_ to be set. Methods called by name are resolved through
 * the type's registered methods, and an unknown name gives a warning instead of a call.
 */
#include "platform/core/Component.h"

#include "platform/app/Log.h"
#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

// The base hooks only note that the type does not use them, so the scene stops calling them.
void Component::update() {
    // Marks both this instance and its shared type entry. An override that called this base
    // version would mark itself as unused too.
    skipped_ |= k_hook_update;
    const_cast<TypeInfo&>(type_info()).skipped_hooks |= k_hook_update;
}
void Component::fixed_update() {
    skipped_ |= k_hook_fixed_update;
    const_cast<TypeInfo&>(type_info()).skipped_hooks |= k_hook_fixed_update;
}
void Component::late_update() {
    skipped_ |= k_hook_late_update;
    const_cast<TypeInfo&>(type_info()).skipped_hooks |= k_hook_late_update;
}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owner only the flag changes; with one, the scene re-evaluates the component at
    // once.
    if (owner_) owner_->scene().refresh_component(*this);
}

void Component::invoke(std::string_view method, float delay) {
    const MethodInfo* m = type_info().method(method);
    if (!m) {
        Log::warning("Trying to invoke " + type_name() + "." + std::string(method) +
                     ", which is not a registered method");
        return;
    }
    // Negative delays count as 0, and the final 0 interval means a single call. The name is
    // resolved here, so a wrong one is reported now rather than when the call is due.
    scene().invokes().add(id_, m, Time::time() + (delay > 0.0f ? delay : 0.0f), 0.0f);
}

void Component::invoke_repeating(std::string_view method, float delay, float interval) {
    const MethodInfo* m = type_info().method(method);
    if (!m) {
        Log::warning("Trying to invoke " + type_name() + "." + std::string(method) +
                     ", which is not a registered method");
        return;
    }
    if (interval <= 0.0f) {
        Log::warning("invoke_repeating of " + type_name() + "." + std::string(method) +
                     " needs a positive interval; calling it once");
    }
    // A non-positive interval is passed as 0, which makes this the same request as invoke.
    scene().invokes().add(id_, m, Time::time() + (delay > 0.0f ? delay : 0.0f),
                          interval > 0.0f ? interval : 0.0f);
}

void Component::cancel_invoke() {
    scene().invokes().cancel(id_);
}
void Component::cancel_invoke(std::string_view method) {
    scene().invokes().cancel(id_, method);
}
bool Component::is_invoking() const {
    return scene().invokes().contains(id_);
}
bool Component::is_invoking(std::string_view method) const {
    return scene().invokes().contains(id_, method);
}

bool Component::call(std::string_view method, const MethodArg& arg) {
    const MethodInfo* m = type_info().method(method);
    if (!m) {
        Log::warning(type_name() + " has no method " + std::string(method));
        return false;
    }
    Scene::guarded(*this, m->name.c_str(), [&] { m->call(*this, arg); });
    // True says that the method was found; its outcome is not reported.
    return true;
}

RoutineId Component::start_routine(Routine routine) {
    if (!routine) return 0;
    // This tests the object's activation, not the component's own switch, so a disabled component
    // on an active object can still start routines.
    if (!owner_->active_in_hierarchy() || destroying_) {
        Log::warning("Routine of " + type_name() + " not started: the object '" + owner_->path() +
                     "' is inactive");
        return 0;
    }
    return scene().routines().start(id_, std::move(routine));
}

void Component::stop_routine(RoutineId id) {
    scene().routines().stop(id);
}
void Component::stop_all_routines() {
    scene().routines().stop_all(id_);
}

GameObject& Component::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                   Transform* parent) {
    return scene().instantiate(original, position, rotation, parent);
}
GameObject& Component::instantiate(const GameObject& original, Transform* parent) {
    return scene().instantiate(original, parent);
}
void Component::destroy(GameObject& object, float delay) {
    // Uses the target's own scene, which need not be this component's.
    object.scene().destroy(object, delay);
}
void Component::destroy(Component& component, float delay) {
    component.scene().destroy(component, delay);
}

// The routine's id is dropped here, so the caller cannot later stop it by id.
void describe_detail::start_routine_on(Component& c, Routine r) {
    c.start_routine(std::move(r));
}
