// The registration table of one component type: its fields (scene data, cloning) and the methods
// that delayed calls, button bindings and animation events may name.
//
//     static void describe(Describe<GameManager>& d) {
//         MH_FIELDS(d, PlayButton, map, Controls);      // each under its own member name
//         MH_METHODS(d, StartGame, OnSuccess, OnFail);
//         d.field("apply_root_motion", &Animator::apply_root_motion_);  // a name that differs
//     }
#pragma once

#include "platform/core/FieldRange.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Routine.h"
#include "platform/core/TemplateRef.h"
#include "platform/core/TypeInfo.h"

#include <string>
#include <type_traits>
#include <vector>

class Component;

namespace describe_detail {
template <class A> using Plain = std::remove_cvref_t<A>;

/// Converts the optional call argument to the parameter type; a missing argument gives the
/// type's default, numbers convert between int and float.
template <class A> Plain<A> convert_arg(const MethodArg& arg) {
    using P = Plain<A>;
    if constexpr (std::is_same_v<P, float> || std::is_same_v<P, double> || std::is_same_v<P, int> ||
                  std::is_same_v<P, bool>) {
        if (const float* f = std::get_if<float>(&arg)) return static_cast<P>(*f);
        if (const int* i = std::get_if<int>(&arg)) return static_cast<P>(*i);
        if (const bool* b = std::get_if<bool>(&arg)) return static_cast<P>(*b);
        return P{};
    } else if constexpr (std::is_same_v<P, std::string>) {
        if (const std::string* s = std::get_if<std::string>(&arg)) return *s;
        return P{};
    } else if constexpr (std::is_same_v<P, Ref<GameObject>>) {
        if (const Ref<GameObject>* r = std::get_if<Ref<GameObject>>(&arg)) return *r;
        return P{};
    } else {
        static_assert(sizeof(P) == 0, "unsupported method argument type");
    }
}

template <class A> constexpr ArgKind arg_kind() {
    using P = Plain<A>;
    if constexpr (std::is_same_v<P, float> || std::is_same_v<P, double>) return ArgKind::Float;
    if constexpr (std::is_same_v<P, int>) return ArgKind::Int;
    if constexpr (std::is_same_v<P, bool>) return ArgKind::Bool;
    if constexpr (std::is_same_v<P, std::string>) return ArgKind::String;
    return ArgKind::Object;
}

void start_routine_on(Component& c, Routine r);
} // namespace describe_detail

/// Names the component a template field's template must carry: d.field("Car", &X::Car, needs<CarAI>).
template <class K> struct TemplateNeeds {};
template <class K> inline constexpr TemplateNeeds<K> needs{};

template <class T> class Describe {
  public:
    using Type = T;
    explicit Describe(TypeInfo& info) : info_(info) {}

    template <class M, class C>
    requires std::is_base_of_v<C, T> Describe& field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = FieldTraits<M>::kind();
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldTraits<M>::read(static_cast<T&>(c).*member, j, ctx);
        };
        f.copy = [member](const Component& from, Component& to, const CloneMap& map) {
            FieldTraits<M>::copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
        };
        f.write = [member](const Component& c) {
            return FieldTraits<M>::write(static_cast<const T&>(c).*member);
        };
        if constexpr (std::is_default_constructible_v<M>) {
            f.normalise = [](const nlohmann::json& j, LoadContext& ctx) {
                M value{};
                FieldTraits<M>::read(value, j, ctx);
                return FieldTraits<M>::write(value);
            };
        }
        // A later registration of the same name (a derived type) replaces the earlier one.
        for (auto& existing : info_.fields) {
            if (existing.name == f.name) {
                existing = std::move(f);
                return *this;
            }
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A numeric field (or vector) whose value must lie in `range`.
    template <class M, class C>
    requires std::is_base_of_v<C, T> Describe& field(std::string name, M C::*member, FieldRange range) {
        field(name, member);
        for (auto& existing : info_.fields) {
            if (existing.name != name) continue;
            existing.read = [member, range](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                field_range::read_checked(static_cast<T&>(c).*member, j, ctx, range,
                                          [](M& v, const nlohmann::json& json, const LoadContext& context) {
                                              FieldTraits<M>::read(v, json, context);
                                          });
            };
        }
        return *this;
    }

    /// A list field whose length must lie in `count` (a pool, a list the game walks every frame).
    template <class M, class C>
    requires std::is_base_of_v<C, T> Describe& field(std::string name, M C::*member, FieldCount count) {
        field(name, member);
        wrap_read(name, [member, count](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            field_range::check_count(static_cast<T&>(c).*member, count, j, ctx);
        });
        return *this;
    }

    /// A list of numbers whose length lies in `count` and each element in `range`.
    template <class M, class C>
    requires std::is_base_of_v<C, T> Describe& field(std::string name, M C::*member, FieldCount count,
                                                     FieldRange range) {
        field(name, member, range);
        wrap_read(name, [member, count](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            field_range::check_count(static_cast<T&>(c).*member, count, j, ctx);
        });
        return *this;
    }

    /// A template field (or list of them) whose template root must carry a `K`: a police spawner
    /// fed the hero's template is refused at load instead of spawning heroes.
    template <class M, class C, class K>
    requires std::is_base_of_v<C, T> Describe& field(std::string name, M C::*member, TemplateNeeds<K>) {
        field(name, member);
        wrap_read(name, [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            check_template_kind<K>(static_cast<T&>(c).*member, ctx);
            (void)j;
        });
        return *this;
    }

    /// Both: a list of templates of one kind, with a length in `count`.
    template <class M, class C, class K>
    requires std::is_base_of_v<C, T> Describe& field(std::string name, M C::*member, TemplateNeeds<K> needs,
                                                     FieldCount count) {
        field(name, member, needs);
        wrap_read(name, [member, count](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            field_range::check_count(static_cast<T&>(c).*member, count, j, ctx);
        });
        return *this;
    }

    /// A method without argument. A result is ignored, except that a returned Routine is started.
    template <class R, class C>
    requires std::is_base_of_v<C, T> Describe& method(std::string name, R (C::*fn)()) {
        MethodInfo m{name, ArgKind::None, [fn](Component& c, const MethodArg&) {
                         finish<R>(c, [&] { return (static_cast<T&>(c).*fn)(); });
                     }};
        info_.methods[std::move(name)] = std::move(m);
        return *this;
    }
    /// A const method without argument (a query a scene may call; its result is ignored).
    template <class R, class C>
    requires std::is_base_of_v<C, T> Describe& method(std::string name, R (C::*fn)() const) {
        MethodInfo m{name, ArgKind::None, [fn](Component& c, const MethodArg&) {
                         finish<R>(c, [&] { return (static_cast<const T&>(c).*fn)(); });
                     }};
        info_.methods[std::move(name)] = std::move(m);
        return *this;
    }
    /// A method with one argument (float, int, bool, string or object).
    template <class R, class C, class A>
    requires std::is_base_of_v<C, T> Describe& method(std::string name, R (C::*fn)(A)) {
        MethodInfo m{
            name, describe_detail::arg_kind<A>(), [fn](Component& c, const MethodArg& arg) {
                finish<R>(c, [&] { return (static_cast<T&>(c).*fn)(describe_detail::convert_arg<A>(arg)); });
            }};
        info_.methods[std::move(name)] = std::move(m);
        return *this;
    }

    /// Where the type runs within one moment (wake, start, every-frame hooks): lower first,
    /// creation order among equals. Types that do not set it run at 0.
    Describe& execution_order(int order) {
        info_.execution_order = order;
        return *this;
    }

    /// Objects carrying this type, with everything under them, are left out of the state
    /// checksum: widgets that only show the player what the game already holds (see TypeInfo).
    Describe& outside_checksum() {
        info_.outside_checksum = true;
        return *this;
    }

    /// A load-time check of the names this type calls (see TypeInfo::checks).
    Describe& check(void (*fn)(const T&, const LoadContext&)) {
        info_.checks.push_back(
            [fn](const Component& c, const LoadContext& ctx) { fn(static_cast<const T&>(c), ctx); });
        return *this;
    }

  private:
    /// Runs `after` once the field's own read has reported nothing.
    template <class After> void wrap_read(const std::string& name, After after) {
        for (auto& existing : info_.fields) {
            if (existing.name != name) continue;
            existing.read = [read = existing.read, after](Component& c, const nlohmann::json& j,
                                                          LoadContext& ctx) {
                const std::size_t before = ctx.report ? ctx.report->problems().size() : 0;
                read(c, j, ctx);
                if (!ctx.report || ctx.report->problems().size() == before) after(c, j, ctx);
            };
        }
    }
    template <class K> static void check_template_kind(const TemplateRef& t, const LoadContext& ctx) {
        const GameObject* g = t.root.try_get();
        if (g && !g->get_component<K>())
            ctx.problem("template \"" + t.name + "\" has no " + K::static_type_info().name + " on its root");
    }
    template <class K>
    static void check_template_kind(const std::vector<TemplateRef>& list, const LoadContext& ctx) {
        for (const TemplateRef& t : list) check_template_kind<K>(t, ctx);
    }
    template <class R, class F> static void finish(Component& c, F&& call) {
        if constexpr (std::is_same_v<R, Routine>) {
            describe_detail::start_routine_on(c, call());
        } else {
            call();
        }
    }
    TypeInfo& info_;
};

// Registration by member name: the scene-data name is the member's own name, so a name cannot be
// paired with the wrong member. Up to 64 names per call.
#define MH_DESCRIBE_PARENS ()
#define MH_DESCRIBE_EXPAND(...) MH_DESCRIBE_EXPAND4(MH_DESCRIBE_EXPAND4(MH_DESCRIBE_EXPAND4(__VA_ARGS__)))
#define MH_DESCRIBE_EXPAND4(...) MH_DESCRIBE_EXPAND3(MH_DESCRIBE_EXPAND3(MH_DESCRIBE_EXPAND3(__VA_ARGS__)))
#define MH_DESCRIBE_EXPAND3(...) MH_DESCRIBE_EXPAND2(MH_DESCRIBE_EXPAND2(MH_DESCRIBE_EXPAND2(__VA_ARGS__)))
#define MH_DESCRIBE_EXPAND2(...) MH_DESCRIBE_EXPAND1(MH_DESCRIBE_EXPAND1(MH_DESCRIBE_EXPAND1(__VA_ARGS__)))
#define MH_DESCRIBE_EXPAND1(...) __VA_ARGS__
#define MH_DESCRIBE_EACH(what, d, ...)                                                                       \
    __VA_OPT__(MH_DESCRIBE_EXPAND(MH_DESCRIBE_EACH_STEP(what, d, __VA_ARGS__)))
#define MH_DESCRIBE_EACH_STEP(what, d, name, ...)                                                            \
    d.what(#name, &std::remove_reference_t<decltype(d)>::Type::name);                                        \
    __VA_OPT__(MH_DESCRIBE_EACH_AGAIN MH_DESCRIBE_PARENS(what, d, __VA_ARGS__))
#define MH_DESCRIBE_EACH_AGAIN() MH_DESCRIBE_EACH_STEP

/// Registers each named member as a field under its own name: MH_FIELDS(d, HP, speed, target); a
/// component's Describe or a struct's StructFields alike.
#define MH_FIELDS(d, ...) MH_DESCRIBE_EACH(field, d, __VA_ARGS__)
/// Registers each named member function as a method under its own name.
#define MH_METHODS(d, ...) MH_DESCRIBE_EACH(method, d, __VA_ARGS__)
