// Every component type, registered once: by C++ type (for Behaviour<T>) and by name (scene files).
#pragma once

#include "platform/core/Describe.h"
#include "platform/core/TypeInfo.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

class Component;

class TypeRegistry {
  public:
    /// Registers T (once; later calls return the same entry). The name is the class name, or
    /// T::k_type_name when the type declares one. T::describe(Describe<T>&) lists its fields and
    /// methods; a type with a registered base type (T::Base) inherits the base's table first.
    template <class T> static TypeInfo& add() {
        auto& types = by_type();
        auto it = types.find(std::type_index(typeid(T)));
        if (it != types.end()) return *it->second;
        auto info = std::make_unique<TypeInfo>();
        TypeInfo& ref = *info;
        types.emplace(std::type_index(typeid(T)), std::move(info));
        if constexpr (requires { T::k_type_name; }) {
            ref.name = T::k_type_name;
        } else {
            ref.name = demangle(typeid(T).name());
        }
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            ref.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        if constexpr (requires { typename T::Base; }) {
            if constexpr (!std::is_same_v<typename T::Base, Component>) {
                const TypeInfo& base = add<typename T::Base>();
                ref.fields = base.fields;
                ref.methods = base.methods;
                ref.checks = base.checks;
            }
        }
        if constexpr (requires(Describe<T> & d) { T::describe(d); }) {
            Describe<T> d(ref);
            T::describe(d);
        }
        ref.order = static_cast<int>(types.size());
        register_name(ref);
        return ref;
    }
    /// The entry of T, registering it on first use.
    template <class T> static const TypeInfo& info() {
        static const TypeInfo& entry = add<T>();
        return entry;
    }
    static const TypeInfo* find(std::string_view name);
    /// Some registered type has a method of this name.
    static bool any_type_has_method(std::string_view method);
    /// All registered types in registration order.
    static std::vector<const TypeInfo*> all();

  private:
    static std::map<std::type_index, std::unique_ptr<TypeInfo>>& by_type();
    static void register_name(TypeInfo& info);
    static std::string demangle(const char* mangled);
};
