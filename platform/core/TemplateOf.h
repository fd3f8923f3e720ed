// A template field that must hold a component type on its root: checked when the scene loads,
// and instantiated as that component.
//
//     TemplateOf<Rigidbody> Car;                        // scene data: {"template": "PoliceCar"}
//     Rigidbody& car = instantiate(Car, at, heading);  // the copy's root Rigidbody
#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/MissingReference.h"
#include "platform/core/TemplateRef.h"

#include <string>

template <class T> struct TemplateOf : TemplateRef {
    /// The template root's own T (null when unset).
    T* component() const {
        GameObject* g = root.try_get();
        return g ? g->get_component<T>() : nullptr;
    }
};

template <class T> struct FieldTraits<TemplateOf<T>> {
    static std::string kind() { return "template with a " + T::static_type_info().name; }
    static void read(TemplateOf<T>& v, const nlohmann::json& j, const LoadContext& ctx) {
        TemplateRef plain;
        FieldTraits<TemplateRef>::read(plain, j, ctx);
        GameObject* g = plain.root.try_get();
        if (g && !g->get_component<T>()) {
            ctx.problem("template \"" + plain.name + "\" has no " + T::static_type_info().name +
                        " on its root");
            return;
        }
        static_cast<TemplateRef&>(v) = plain;
    }
    static void copy(const TemplateOf<T>& from, TemplateOf<T>& to, const CloneMap& map) {
        FieldTraits<TemplateRef>::copy(from, to, map);
    }
    static nlohmann::json write(const TemplateOf<T>& v) { return FieldTraits<TemplateRef>::write(v); }
};

template <class T>
T& Component::instantiate(const TemplateOf<T>& original, Vec3 position, Quat rotation, Transform* parent) {
    GameObject& copy = instantiate(original.get(), position, rotation, parent);
    T* c = copy.get_component<T>();
    if (!c) throw MissingReference("template \"" + original.name + "\" has no " + T::static_type_info().name);
    return *c;
}
