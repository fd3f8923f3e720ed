// How each kind of field is read from scene data, written back as the same JSON (scripted play,
// state dumps, checksums) and copied when cloning.
//
// Supported: bool, int (and other integers), float, double, std::string, enums (by name where
// MH_ENUM_NAMES gives names, else by number), LayerMask (a number or a list of layer names),
// Vec2/Vec3/Vec4 (a Vec4 may also be a colour "#rrggbb" or "#rrggbbaa"), Quat (Euler degrees),
// Ref<GameObject>, Ref<component type>, TemplateRef, Asset<T>, std::vector of any of these,
// and structs that list their own fields with `static void describe(StructFields<S>&)`.
#pragma once

#include "platform/core/AssetLibrary.h"
#include "platform/core/CloneMap.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Excerpt.h"
#include "platform/core/FieldRange.h"
#include "platform/core/FloatText.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonNumber.h"
#include "platform/core/LayerMask.h"
#include "platform/core/LayerNames.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TemplateRef.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// Turns a field's C++ type into four operations, kind, read, write and copy, picked at compile
// time by specialization. Containers and described structs call the traits of their elements or
// members, so nested data is handled by recursion, and each level extends the field path in its
// own copy of the LoadContext. A bad value is reported through ctx.problem and reading goes on, so
// one pass can report several faults. Vectors, colours and rotations are built in locals and
// assigned only once complete. Copying passes the CloneMap down to the references, which are the
// values that need it.
template <class M, class Enable = void> struct FieldTraits;

namespace field_detail {
// Names only the JSON kind, such as "array" or "number", for messages where the value itself would
// not help.
inline const char* json_kind(const nlohmann::json& j) {
    return j.type_name();
}

/// A finite float from a JSON number; reports a non-number or one beyond a float's range.
inline bool read_float(const nlohmann::json& j, float& out, const LoadContext& ctx, const std::string& what) {
    // Kind and range are checked apart so that the message fits the fault: a string is reported by
    // its kind, while 1e39, beyond a float's largest value of about 3.4e38, is reported with the
    // allowed range and the value.
    if (!j.is_number()) {
        ctx.problem("expected " + what + ", got " + json_kind(j));
        return false;
    }
    if (!json_number::to_float(j, out)) {
        ctx.problem("expected " + what + " as " + json_number::float_range_text<float>() + ", got " +
                    json_excerpt(j));
        return false;
    }
    return true;
}

// Fills `out` from an array of exactly n numbers or from an object with the first n keys of x, y,
// z, w. On failure `out` may be partly written, so callers pass a scratch array and use it only
// when the result is true. Other keys in the object are ignored.
inline bool read_floats(const nlohmann::json& j, float* out, int n, const LoadContext& ctx,
                        const char* what) {
    static const char* k_names[] = {"x", "y", "z", "w"};
    if (j.is_array() && static_cast<int>(j.size()) == n) {
        for (int i = 0; i < n; ++i) {
            if (!read_float(j[i], out[i], ctx, std::string(what) + ", element " + std::to_string(i)))
                return false;
        }
        return true;
    }
    if (j.is_object()) {
        for (int i = 0; i < n; ++i) {
            auto it = j.find(k_names[i]);
            // Covers both a missing key and a value that is not a number; the iterator must be
            // compared with end() before it is dereferenced.
            if (it == j.end() || !it->is_number()) {
                ctx.problem(std::string("expected ") + what + " with numeric \"" + k_names[i] + "\"");
                return false;
            }
            if (!read_float(*it, out[i], ctx, std::string(what) + ", \"" + k_names[i] + "\"")) return false;
        }
        return true;
    }
    // An array of the wrong length also ends up here, which is why the message states the expected
    // count as well as the kind received.
    ctx.problem(std::string("expected ") + what + " (array of " + std::to_string(n) + " numbers), got " +
                json_kind(j));
    return false;
}

/// Resolves {"ref": "id/child"}; reports and returns null when it does not resolve.
inline GameObject* read_object_ref(const nlohmann::json& j, const LoadContext& ctx) {
    // The order of the tests matters: on a const json, operator[] needs an object that holds the
    // key, so is_object and contains must come first.
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
        ctx.problem(std::string("expected a reference {\"ref\": \"id\"} or null, got ") + json_kind(j));
        return nullptr;
    }
    const std::string ref = j["ref"].get<std::string>();
    // Without a resolver in the context the reference counts as dangling and is reported in the
    // same way as an unknown id.
    GameObject* g = ctx.resolve_object ? ctx.resolve_object(ref) : nullptr;
    if (!g) ctx.problem("dangling reference \"" + excerpt(ref, 80) + "\"");
    return g;
}

/// A float as the shortest decimal that reads back to the same float ("0.1", not
/// 0.10000000149011612); infinities and NaN, which JSON cannot hold, as "inf", "-inf", "nan".
inline nlohmann::json write_float(float f) {
    // Written as strings because the JSON library would dump every non-finite number as null, and
    // the three cases could no longer be told apart.
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    // The extra char holds the terminator that strtod needs; the formatter is given only
    // k_max_chars, so `end` is at most the last element.
    char buf[float_text::k_max_chars + 1];
    char* end = float_text::write_shortest(buf, buf + float_text::k_max_chars, f);
    // A whole number whose digits are no longer than its shortest exponent form is written with
    // all its digits (-1173083776, not -1173083800), as the files have always had it.
    if (std::trunc(f) == f && std::fabs(f) >= 1e7f) {
        // The largest float has 39 digits before the point, so 64 chars hold any whole float with
        // its sign and terminator.
        char fixed[64];
        const int n_fixed = std::snprintf(fixed, sizeof fixed, "%.0f", static_cast<double>(f));
        int digits = 0;
        // Counts the significant digits of the shortest text, skipping sign and point and stopping
        // at an exponent.
        for (const char* p = buf; p < end && *p != 'e'; ++p) digits += (*p >= '0' && *p <= '9');
        const char* q = end;
        // Trailing zeros are padding only when the text has no exponent, hence the search for 'e'.
        // Dropping them gives the digit count the exponent form would have.
        while (q > buf && q[-1] == '0' && std::find(buf, end, 'e') == end)
            --q, --digits; // 1173083800 -> 11730838
        // Length of the exponent form: sign, digits, a point if there is more than one digit, and
        // four characters such as "e+09". For -1173083776 that is 1 + 8 + 1 + 4 = 14 against 11
        // characters in full, so the exact value is returned. For 1e10 it is 0 + 1 + 0 + 4 = 5
        // against 11, so the shortest text is used.
        const int n_exponent = (f < 0) + digits + (digits > 1) + 4;
        if (n_fixed <= n_exponent) return static_cast<double>(f);
    }
    *end = '\0';
    // The short text is parsed as a double, not a float, so that the JSON library prints the same
    // few digits again; widening f directly would bring back the long tail.
    return std::strtod(buf, nullptr);
}
// Doubles need no shortening step, since the JSON library already prints them with digits that
// read back to the same double; only the non-finite values need care.
inline nlohmann::json write_double(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    return d;
}
inline nlohmann::json write_floats(const float* f, int n) {
    nlohmann::json out = nlohmann::json::array();
    for (int i = 0; i < n; ++i) out.push_back(write_float(f[i]));
    return out;
}
/// True when `root` is the loaded template of that name (defined with the template library).
bool is_template_root(const std::string& name, const GameObject* root);

/// The written form of a reference: {"ref": "Root/Child"} (the target's object path), or null.
inline nlohmann::json write_object_ref(const GameObject* g) {
    // An empty reference becomes JSON null, the form the reference readers take as "clear the
    // field".
    if (!g) return nullptr;
    return nlohmann::json{{"ref", g->path()}};
}
} // namespace field_detail

template <> struct FieldTraits<bool> {
    static std::string kind() { return "bool"; }
    static void read(bool& v, const nlohmann::json& j, const LoadContext& ctx) {
        // Only true and false are taken; the numbers 0 and 1 are reported and leave the field as
        // it was.
        if (j.is_boolean()) {
            v = j.get<bool>();
        } else {
            ctx.problem(std::string("expected a bool, got ") + field_detail::json_kind(j));
        }
    }
    static void copy(const bool& from, bool& to, const CloneMap&) { to = from; }
    static nlohmann::json write(const bool& v) { return v; }
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static std::string kind() { return "int"; }
    static void read(I& v, const nlohmann::json& j, const LoadContext& ctx) {
        // A whole fraction (3.0) is accepted as 3; nothing outside I's range is accepted.
        if (json_number::to_int(j, v)) return;
        // Reached only after to_int has refused the value, so this merely chooses the message. 2.5
        // differs from its floor 2 and is called a fraction; 300 for an 8-bit field is a whole
        // number and gets the range message instead.
        if (j.is_number_float() && std::isfinite(j.get<double>()) &&
            j.get<double>() != std::floor(j.get<double>())) {
            ctx.problem("expected an integer, got a fraction " + json_excerpt(j));
        } else if (j.is_number()) {
            ctx.problem("expected " + json_number::int_range_text<I>() + ", got " + json_excerpt(j));
        } else {
            ctx.problem(std::string("expected an integer, got ") + field_detail::json_kind(j));
        }
    }
    static void copy(const I& from, I& to, const CloneMap&) { to = from; }
    static nlohmann::json write(const I& v) { return v; }
};

// The one enum reader: a name from MH_ENUM_NAMES, or the number of a named value; an enum without
// names takes any number.
template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    using Names = EnumNames<E>;
    // Joins the names with ", " for messages. The compile-time branch keeps k_values from being
    // used for an enum without names, for which the result is empty.
    static std::string names() {
        std::string out;
        if constexpr (Names::k_named) {
            for (const auto& [name, value] : Names::k_values)
                out += (out.empty() ? "" : ", ") + std::string(name);
        }
        return out;
    }
    static std::string kind() { return Names::k_named ? "one of " + names() : "enum (integer)"; }
    static void read(E& v, const nlohmann::json& j, const LoadContext& ctx) {
        if constexpr (Names::k_named) {
            // Names must match exactly, including case. A string that matches none falls through
            // to the shared message below, which lists the valid names.
            if (j.is_string()) {
                const std::string& text = j.get_ref<const std::string&>();
                for (const auto& [name, value] : Names::k_values) {
                    if (name == text) {
                        v = value;
                        return;
                    }
                }
            } else if (j.is_number_integer()) {
                for (const auto& [name, value] : Names::k_values) {
                    // Parsed JSON keeps non-negative integers as unsigned and negative ones as
                    // signed, so each is compared in its own type; -1 in the file is matched
                    // against an enum value of -1 through the signed branch.
                    if (j.is_number_unsigned()
                            ? j.get<unsigned long long>() == static_cast<unsigned long long>(value)
                            : j.get<long long>() == static_cast<long long>(value)) {
                        v = value;
                        return;
                    }
                }
            }
            ctx.problem("expected one of " + names() + " (or its number), got " + json_excerpt(j));
        } else {
            using U = std::underlying_type_t<E>;
            // The number must fit the underlying type before the cast, or it would be cut down:
            // with an 8-bit unsigned enum, 255 is taken and 256 is reported instead of turning
            // into 0. Unlike integer fields, a whole fraction such as 3.0 is refused, because it
            // is stored as a float.
            if (j.is_number_integer() &&
                ((j.is_number_unsigned() &&
                  j.get<unsigned long long>() <=
                      static_cast<unsigned long long>(std::numeric_limits<U>::max())) ||
                 (!j.is_number_unsigned() &&
                  j.get<long long>() >= static_cast<long long>(std::numeric_limits<U>::min()) &&
                  j.get<long long>() <= static_cast<long long>(std::numeric_limits<U>::max())))) {
                v = static_cast<E>(j.get<long long>());
            } else {
                ctx.problem(std::string("expected an integer enum value, got ") + json_excerpt(j));
            }
        }
    }
    static void copy(const E& from, E& to, const CloneMap&) { to = from; }
    /// The value's name when the enum has names (as scene files write it), else its number.
    static nlohmann::json write(const E& v) {
        if constexpr (Names::k_named) {
            // If two names share a value, the first one listed is written; both read back to the
            // same value.
            for (const auto& [name, value] : Names::k_values)
                if (value == v) return std::string(name);
        }
        return static_cast<long long>(v);
    }
};

// A layer mask: a number (-1 = every layer, else 0 to 2^32-1) or a list of layer names from the
// content's table and layer numbers 0-31.
template <> struct FieldTraits<LayerMask> {
    static std::string kind() { return "layer mask (number or list of layer names)"; }
    static void read(LayerMask& v, const nlohmann::json& j, const LoadContext& ctx) {
        if (j.is_number_integer()) {
            // A parsed -1 is the one negative number allowed and sets all 32 bits, the same mask
            // as 4294967295.
            if (!j.is_number_unsigned() && j.get<long long>() == -1) {
                v = LayerMask(0xffffffffu);
            } else if (j.is_number_unsigned() && j.get<unsigned long long>() <= 0xffffffffull) {
                v = LayerMask(static_cast<std::uint32_t>(j.get<unsigned long long>()));
            } else {
                ctx.problem("expected a layer mask -1 or 0 to 4294967295, got " + json_excerpt(j));
            }
            return;
        }
        if (!j.is_array()) {
            ctx.problem("expected a layer mask (a number or a list of layer names), got " + json_excerpt(j));
            return;
        }
        std::string error;
        const auto table = LayerNames::current(error);
        // Trouble with the layer table is reported once for the whole field, and the entries are
        // still checked after it.
        if (!error.empty()) ctx.problem(error);
        std::uint32_t bits = 0;
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            const nlohmann::json& e = j[i];
            std::optional<int> layer;
            if (e.is_string()) {
                layer = table->find(e.get_ref<const std::string&>());
            } else if (e.is_number_unsigned() && e.get<unsigned long long>() < 32) {
                layer = static_cast<int>(e.get<unsigned long long>());
            }
            if (!layer) {
                // One bad entry spoils the whole mask, yet the loop goes on so that the other bad
                // entries are reported too.
                ok = false;
                // The context is copied to put the entry's index into the field path, for example
                // "mask[2]", without changing the caller's.
                LoadContext at = ctx;
                at.field = ctx.field + "[" + std::to_string(i) + "]";
                at.problem("expected a layer name (" + table->listing() + ") or 0-31, got " +
                           json_excerpt(e));
                continue;
            }
            // Layer n sets bit n, so [0, 3] gives 1 + 8 = 9, and a repeated layer changes nothing.
            // The shift is unsigned because layer 31 uses the top bit.
            bits |= 1u << static_cast<unsigned>(*layer);
        }
        // An empty list is valid and gives a mask with no layers; after any bad entry the old mask
        // stays.
        if (ok) v = LayerMask(bits);
    }
    static void copy(const LayerMask& from, LayerMask& to, const CloneMap&) { to = from; }
    // The mask is written as a number even if it was read from names, so ["0-31" style lists] such
    // as [0, 3] come back as 9.
    static nlohmann::json write(const LayerMask& v) { return v.bits; }
};

template <class F> struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static std::string kind() { return "float"; }
    static void read(F& v, const nlohmann::json& j, const LoadContext& ctx) {
        if (!j.is_number()) {
            ctx.problem(std::string("expected a number, got ") + field_detail::json_kind(j));
        } else if (!json_number::to_float(j, v)) {
            ctx.problem("expected " + json_number::float_range_text<F>() + ", got " + json_excerpt(j));
        }
    }
    static void copy(const F& from, F& to, const CloneMap&) { to = from; }
    // Float goes through the shortest-text path, as widening it to double would add meaningless
    // digits; the other floating types are written as double.
    static nlohmann::json write(const F& v) {
        if constexpr (std::is_same_v<F, float>)
            return field_detail::write_float(v);
        else
            return field_detail::write_double(static_cast<double>(v));
    }
};

template <> struct FieldTraits<std::string> {
    static std::string kind() { return "string"; }
    static void read(std::string& v, const nlohmann::json& j, const LoadContext& ctx) {
        if (j.is_string()) {
            v = j.get<std::string>();
        } else {
            ctx.problem(std::string("expected a string, got ") + field_detail::json_kind(j));
        }
    }
    static void copy(const std::string& from, std::string& to, const CloneMap&) { to = from; }
    static nlohmann::json write(const std::string& v) { return v; }
};

template <> struct FieldTraits<Vec2> {
    static std::string kind() { return "vector2"; }
    static void read(Vec2& v, const nlohmann::json& j, const LoadContext& ctx) {
        float f[2];
        if (field_detail::read_floats(j, f, 2, ctx, "a vector2")) v = Vec2(f[0], f[1]);
    }
    static void copy(const Vec2& from, Vec2& to, const CloneMap&) { to = from; }
    // Passes the address of x as the start of the array, so x and y must stay adjacent and in this
    // order in Vec2. Vec3, Vec4 and the Euler angles of Quat are written the same way.
    static nlohmann::json write(const Vec2& v) { return field_detail::write_floats(&v.x, 2); }
};

template <> struct FieldTraits<Vec3> {
    static std::string kind() { return "vector3"; }
    static void read(Vec3& v, const nlohmann::json& j, const LoadContext& ctx) {
        float f[3];
        if (field_detail::read_floats(j, f, 3, ctx, "a vector3")) v = Vec3(f[0], f[1], f[2]);
    }
    static void copy(const Vec3& from, Vec3& to, const CloneMap&) { to = from; }
    static nlohmann::json write(const Vec3& v) { return field_detail::write_floats(&v.x, 3); }
};

template <> struct FieldTraits<Vec4> {
    static std::string kind() { return "vector4 or colour"; }
    static void read(Vec4& v, const nlohmann::json& j, const LoadContext& ctx) {
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            // Parsed into a local so that a malformed colour cannot leave the field half changed.
            Vec4 c;
            if (math::parse_color(s, c)) {
                v = c;
            } else {
                ctx.problem("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + json_excerpt(j));
            }
            return;
        }
        float f[4];
        // Must come before the four-number case, which would refuse an array of three. [1, 0, 0]
        // becomes (1, 0, 0, 1), fully opaque.
        if (j.is_array() && j.size() == 3) { // colour without alpha
            if (field_detail::read_floats(j, f, 3, ctx, "a colour")) v = Vec4(f[0], f[1], f[2], 1.0f);
            return;
        }
        if (field_detail::read_floats(j, f, 4, ctx, "a vector4")) v = Vec4(f[0], f[1], f[2], f[3]);
    }
    static void copy(const Vec4& from, Vec4& to, const CloneMap&) { to = from; }
    static nlohmann::json write(const Vec4& v) { return field_detail::write_floats(&v.x, 4); }
};

template <> struct FieldTraits<Quat> {
    static std::string kind() { return "rotation (Euler degrees)"; }
    static void read(Quat& v, const nlohmann::json& j, const LoadContext& ctx) {
        float f[3];
        if (field_detail::read_floats(j, f, 3, ctx, "Euler angles")) v = math::euler(Vec3(f[0], f[1], f[2]));
    }
    static void copy(const Quat& from, Quat& to, const CloneMap&) { to = from; }
    static nlohmann::json write(const Quat& v) {
        // Several sets of Euler angles can describe one rotation, so the angles written may differ
        // from those that were read.
        const Vec3 e = math::to_euler(v);
        return field_detail::write_floats(&e.x, 3);
    }
};

template <class T> struct FieldTraits<Ref<T>> {
    static std::string kind() { return "reference"; }
    static void read(Ref<T>& v, const nlohmann::json& j, const LoadContext& ctx) {
        // Null is a valid value that clears the reference, while a reference that fails to resolve
        // is reported and leaves the old target in place.
        if (j.is_null()) {
            v.reset();
            return;
        }
        GameObject* g = field_detail::read_object_ref(j, ctx);
        // read_object_ref has already reported the problem, so a second message here would repeat
        // it.
        if (!g) return;
        if constexpr (std::is_same_v<T, GameObject>) {
            v = Ref<GameObject>(g);
        } else {
            // A component is named in JSON only by its object, so it is looked up by type on the
            // resolved object, and an object without such a component is reported.
            T* c = g->get_component<T>();
            if (!c) {
                ctx.problem("referenced object \"" + g->name() + "\" has no component of the needed type");
                return;
            }
            v = Ref<T>(c);
        }
    }
    // A plain assignment would always keep the original target; the clone map decides which object
    // the copy points to.
    static void copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) { to = map.remap(from); }
    static nlohmann::json write(const Ref<T>& v) {
        // A reference with no target to return is written as null, so the pointer must be tested
        // before it is used.
        T* target = v.try_get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return field_detail::write_object_ref(target);
        else
            return field_detail::write_object_ref(&target->game_object());
    }
};

template <> struct FieldTraits<TemplateRef> {
    static std::string kind() { return "template"; }
    static void read(TemplateRef& v, const nlohmann::json& j, const LoadContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        // If an object has both keys, "template" wins. A "template" that is not a string falls
        // through to the later cases.
        if (j.is_object() && j.contains("template") && j["template"].is_string()) {
            const std::string name = j["template"].get<std::string>();
            // This default text is the message when the context has no template resolver; a
            // resolver receives the string and can replace it.
            std::string why = "no templates here";
            GameObject* root = ctx.resolve_template ? ctx.resolve_template(name, why) : nullptr;
            if (!root) {
                // An empty reason means that nothing is reported, but the field still keeps its
                // old value.
                if (!why.empty()) ctx.problem(why);
                return;
            }
            v = TemplateRef{name, Ref<GameObject>(root)};
            return;
        }
        if (j.is_object() && j.contains("ref")) {
            // An object of the scene serves as the original here, and its own name is stored as
            // the template name.
            if (GameObject* g = field_detail::read_object_ref(j, ctx))
                v = TemplateRef{g->name(), Ref<GameObject>(g)};
            return;
        }
        ctx.problem(std::string("expected {\"template\": \"name\"}, {\"ref\": \"id\"} or null, got ") +
                    field_detail::json_kind(j));
    }
    static void copy(const TemplateRef& from, TemplateRef& to, const CloneMap& map) {
        // The name is carried over as it is, while the root goes through the clone map like any
        // other reference.
        to = TemplateRef{from.name, map.remap(from.root)};
    }
    /// A loaded template by its name; an object of a scene used as the original by its path.
    static nlohmann::json write(const TemplateRef& v) {
        GameObject* root = v.root.try_get();
        if (!root) return nullptr;
        // The name alone does not decide the form, because a scene object's name is stored in the
        // same place. Only a root that is the loaded template of that name is written by name; any
        // other is written by its path.
        if (field_detail::is_template_root(v.name, root)) return nlohmann::json{{"template", v.name}};
        return field_detail::write_object_ref(root);
    }
};

template <class T> struct FieldTraits<Asset<T>> {
    static std::string kind() { return "asset"; }
    static void read(Asset<T>& v, const nlohmann::json& j, const LoadContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
            ctx.problem(std::string("expected {\"asset\": \"path\"} or null, got ") +
                        field_detail::json_kind(j));
            return;
        }
        const std::string path = j["asset"].get<std::string>();
        std::string error;
        // Loading happens while the field is read, so a missing or broken asset is reported here
        // under the field's own path.
        std::shared_ptr<T> data = AssetLibrary::load<T>(path, error);
        if (!data) {
            ctx.problem("cannot load asset \"" + excerpt(path, 80) + "\": " + error);
            return;
        }
        // Path and data are set together, only after a successful load, so the path that write()
        // uses belongs to data that was loaded.
        v = Asset<T>{path, std::move(data)};
    }
    static void copy(const Asset<T>& from, Asset<T>& to, const CloneMap&) { to = from; }
    static nlohmann::json write(const Asset<T>& v) {
        // An empty path stands for no asset and becomes null, which read() turns back into an
        // empty Asset.
        if (v.path.empty()) return nullptr;
        return nlohmann::json{{"asset", v.path}};
    }
};

template <class X> struct FieldTraits<std::vector<X>> {
    static std::string kind() { return "list of " + FieldTraits<X>::kind(); }
    static void read(std::vector<X>& v, const nlohmann::json& j, const LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.problem("expected a list, got " + std::string(field_detail::json_kind(j)));
            return;
        }
        // The list is sized up front so that each element keeps its JSON index even when another
        // fails. For strings, ["a", 5, "c"] reports element 1 and gives "a", an empty string and
        // "c".
        std::vector<X> out(j.size());
        LoadContext item = ctx;
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Built from ctx.field each time, not from item.field, or the indexes would pile up as
            // "[0][1][2]".
            item.field = ctx.field + "[" + std::to_string(i) + "]";
            FieldTraits<X>::read(out[i], j[i], item);
        }
        // The new list replaces the old one entirely; earlier elements are not merged in.
        v = std::move(out);
    }
    static void copy(const std::vector<X>& from, std::vector<X>& to, const CloneMap& map) {
        to.resize(from.size());
        // Elements are copied one by one through their traits so that references inside them, at
        // any depth, go through the clone map.
        for (std::size_t i = 0; i < from.size(); ++i) FieldTraits<X>::copy(from[i], to[i], map);
    }
    static nlohmann::json write(const std::vector<X>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const X& x : v) out.push_back(FieldTraits<X>::write(x));
        return out;
    }
};

/// The field list of a plain struct used as a field (a button's binding, a table row...).
template <class S> class StructFields {
  public:
    using Type = S; // for MH_FIELDS
    // Hides the member's type behind std::function, so that members of different types can share
    // one list.
    struct Entry {
        std::string name;
        std::function<void(S&, const nlohmann::json&, const LoadContext&)> read;
        std::function<void(const S&, S&, const CloneMap&)> copy;
        std::function<nlohmann::json(const S&)> write;
    };
    // The lambdas hold only the pointer to member, not an object, so one list serves every S.
    // Names should be unique within a struct: reading uses the first entry with a name, while
    // writing leaves the value of the last.
    template <class M> StructFields& field(std::string name, M S::*member) {
        entries.push_back(Entry{std::move(name),
                                [member](S& s, const nlohmann::json& j, const LoadContext& ctx) {
                                    FieldTraits<M>::read(s.*member, j, ctx);
                                },
                                [member](const S& from, S& to, const CloneMap& map) {
                                    FieldTraits<M>::copy(from.*member, to.*member, map);
                                },
                                [member](const S& s) { return FieldTraits<M>::write(s.*member); }});
        return *this;
    }
    /// A numeric member (or vector) whose value must lie in `range`.
    template <class M> StructFields& field(std::string name, M S::*member, FieldRange range) {
        field(std::move(name), member);
        // Replaces only the reader of the entry just added, so copy and write stay as registered.
        // The range is therefore applied when JSON is read, not when a value is cloned or written.
        entries.back().read = [member, range](S& s, const nlohmann::json& j, const LoadContext& ctx) {
            field_range::read_checked(s.*member, j, ctx, range,
                                      [](M& v, const nlohmann::json& json, const LoadContext& context) {
                                          FieldTraits<M>::read(v, json, context);
                                      });
        };
        return *this;
    }
    std::vector<Entry> entries;
};

template <class S>
struct FieldTraits<S, std::void_t<decltype(S::describe(std::declval<StructFields<S>&>()))>> {
    static const StructFields<S>& fields() {
        // Built on first use and then shared by all reads, copies and writes of S; the language
        // makes this initialization happen once even with several threads.
        static const StructFields<S> f = [] {
            StructFields<S> out;
            S::describe(out);
            return out;
        }();
        return f;
    }
    static std::string kind() { return "object"; }
    static void read(S& v, const nlohmann::json& j, const LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.problem("expected an object, got " + std::string(field_detail::json_kind(j)));
            return;
        }
        LoadContext sub = ctx;
        // Walks the keys in the JSON rather than the field list, so a field that is absent keeps
        // the value it had, such as its default. Fields are assigned as they are read, so those
        // that were good stay set when another one is bad.
        for (auto it = j.begin(); it != j.end(); ++it) {
            sub.field = ctx.field + "." + it.key();
            const auto& entries = fields().entries;
            auto e = std::find_if(entries.begin(), entries.end(),
                                  [&](const auto& x) { return x.name == it.key(); });
            if (e == entries.end()) {
                // A misspelt key is reported under its full path, and the remaining keys are still
                // read.
                sub.problem("unknown field");
                continue;
            }
            e->read(v, it.value(), sub);
        }
    }
    static void copy(const S& from, S& to, const CloneMap& map) {
        // Only members listed in describe() are copied; any other member of `to` keeps its own
        // value.
        for (const auto& e : fields().entries) e.copy(from, to, map);
    }
    static nlohmann::json write(const S& v) {
        nlohmann::json out = nlohmann::json::object();
        // Every listed field is written, even one at its default. The JSON object sorts its keys,
        // so the order in describe() does not affect the output.
        for (const auto& e : fields().entries) out[e.name] = e.write(v);
        return out;
    }
};
