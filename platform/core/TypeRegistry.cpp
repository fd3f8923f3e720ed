/*
 * Holds the component types in two indexes: by_type() owns the entries, and by_name() points into
 * them for lookups from scene files. add<T>() fills an entry and then calls register_name(), after
 * which find() and all() can see it. The name and type lookups return null for unknown names.
 */
#include "platform/core/TypeRegistry.h"

#include "platform/app/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>

namespace {
// A function-local static is built on first use, so types can register during static
// initialisation in any order.
std::map<std::string, TypeInfo*, std::less<>>& by_name() {
    static std::map<std::string, TypeInfo*, std::less<>> names;
    return names;
}
} // namespace

std::map<std::type_index, std::unique_ptr<TypeInfo>>& TypeRegistry::by_type() {
    static std::map<std::type_index, std::unique_ptr<TypeInfo>> types;
    return types;
}

void TypeRegistry::register_name(TypeInfo& info) {
    // emplace keeps the first holder of a name; a second type is only warned about, and find() and
    // all() go on returning the first.
    auto [it, inserted] = by_name().emplace(info.name, &info);
    if (!inserted && it->second != &info) Log::warning("two component types are named " + info.name);
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto it = by_name().find(name);
    return it == by_name().end() ? nullptr : it->second;
}

bool TypeRegistry::any_type_has_method(std::string_view method) {
    for (const auto& [name, info] : by_name()) {
        if (info->method(method)) return true;
    }
    return false;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : by_name()) out.push_back(info);
    std::sort(out.begin(), out.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->order < b->order; });
    return out;
}

std::string TypeRegistry::demangle(const char* mangled) {
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && text ? text : mangled;
    // The demangled text is allocated with malloc, so it is released with free, which accepts
    // null.
    std::free(text);
    // Scene files name a type as it is written in its class, without namespaces.
    const std::size_t colon = out.rfind("::");
    // "game::Car" becomes "Car"; template names stay whole, since their last "::" may lie inside
    // the arguments.
    if (colon != std::string::npos && out.find('<') == std::string::npos) out = out.substr(colon + 2);
    return out;
}

const FieldInfo* TypeInfo::field(std::string_view field_name) const {
    for (const FieldInfo& f : fields) {
        if (f.name == field_name) return &f;
    }
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view method_name) const {
    auto it = methods.find(method_name);
    return it == methods.end() ? nullptr : &it->second;
}
