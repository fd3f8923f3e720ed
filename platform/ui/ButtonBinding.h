// One tap binding of a button, as scene data: the target object, the name of a registered method
// of one of its components, and an optional argument.
//
//   "bindings": [{"target": {"ref": "GameManager"}, "method": "StartGame"},
//                {"target": {"ref": "Hero"}, "method": "Arm", "arg": 2}]
#pragma once

#include "platform/core/Describe.h"
#include "platform/core/MethodArg.h"

#include <string>

/// A method argument written in scene data: a number, bool, string or {"ref": "id"}.
struct BindingArg {
    MethodArg value;
};

template <> struct FieldTraits<BindingArg> {
    static std::string kind() { return "argument (number, bool, string or reference)"; }
    static void read(BindingArg& v, const nlohmann::json& j, const LoadContext& ctx) {
        if (j.is_null()) {
            v.value = std::monostate{};
        } else if (j.is_boolean()) {
            v.value = j.get<bool>();
        } else if (int whole = 0; j.is_number_integer() && json_number::to_int(j, whole)) {
            v.value = whole;
        } else if (float number = 0.0f; !j.is_number_integer() && json_number::to_float(j, number)) {
            v.value = number;
        } else if (j.is_number()) {
            ctx.problem("expected an argument within the range of a 32-bit " +
                        std::string(j.is_number_integer() ? "integer" : "float") + ", got " +
                        json_excerpt(j));
        } else if (j.is_string()) {
            v.value = j.get<std::string>();
        } else if (j.is_object()) {
            if (GameObject* g = field_detail::read_object_ref(j, ctx)) v.value = Ref<GameObject>(g);
        } else {
            ctx.problem(std::string("expected ") + kind() + ", got " + j.type_name());
        }
    }
    static void copy(const BindingArg& from, BindingArg& to, const CloneMap& map) {
        to = from;
        if (const auto* r = std::get_if<Ref<GameObject>>(&from.value)) to.value = map.remap(*r);
    }
    static nlohmann::json write(const BindingArg& v) {
        if (const float* f = std::get_if<float>(&v.value)) return field_detail::write_float(*f);
        if (const int* i = std::get_if<int>(&v.value)) return *i;
        if (const bool* b = std::get_if<bool>(&v.value)) return *b;
        if (const std::string* s = std::get_if<std::string>(&v.value)) return *s;
        if (const auto* r = std::get_if<Ref<GameObject>>(&v.value))
            return field_detail::write_object_ref(r->try_get());
        return nullptr;
    }
};

struct ButtonBinding {
    Ref<GameObject> target;
    std::string method;
    BindingArg arg;

    static void describe(StructFields<ButtonBinding>& f) { MH_FIELDS(f, target, method, arg); }
};
