/*
 * Lets text address a running scene: it finds objects and components, dumps their state as JSON,
 * and converts text into field values and method arguments. A field write goes from text through
 * field_value to JSON, then through write_field, which hands it to the field's own reader. To
 * compare, normalise turns an expected value into the form the field would hold, and same_value
 * matches the two with a tolerance. References resolve against the live scene through a temporary
 * LoadContext, whose problems are joined into the error text.
 */
#include "platform/engine/SceneInspector.h"

#include "platform/app/Excerpt.h"
#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/FloatText.h"
#include "platform/core/GameObject.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Scene.h"
#include "platform/core/TemplateLibrary.h"

#include <charconv>
#include <cmath>

namespace {
bool parse_double(std::string_view s, double& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+') ++b; // "+1" reads as 1
    return float_text::parse(b, e, out) && std::isfinite(out);
}

// The whole text must be one integer that fits long long: "12x" and "1.0" are refused. from_chars
// takes no leading plus, so "+1" is not an integer here although parse_double accepts it.
bool parse_integer(std::string_view s, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return !s.empty() && ec == std::errc() && p == e;
}

/// "1,2,3" -> [1, 2, 3]; false unless exactly `n` finite numbers.
bool parse_vector(const std::string& text, std::size_t n, nlohmann::json& out) {
    out = nlohmann::json::array();
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double v = 0.0;
        if (!parse_double(part, v)) return false;
        out.push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out.size() == n;
}

bool starts_with(const std::string& s, std::string_view prefix) {
    return s.rfind(prefix, 0) == 0;
}

/// A LoadContext whose references are object paths of the running scene.
LoadContext script_context(const Scene& scene, LoadReport& report, const FieldInfo& field) {
    LoadContext ctx;
    ctx.report = &report;
    ctx.field = field.name;
    ctx.resolve_object = [&scene](const std::string& path) {
        return SceneInspector::find_object(scene, path);
    };
    ctx.resolve_template = [&report](const std::string& name, std::string& reason) {
        reason.clear();
        GameObject* root = TemplateLibrary::get(name, report);
        std::filesystem::path file;
        // `reason` keeps its text only when the template's file cannot be located.
        if (!root && !TemplateLibrary::locate(name, file, reason)) return root;
        reason.clear(); // found but broken: its own problems are in the report
        return root;
    };
    return ctx;
}

std::string problems_text(const LoadReport& report) {
    std::string out;
    for (const LoadProblem& p : report.problems()) out += (out.empty() ? "" : "; ") + p.message;
    return out;
}
} // namespace

// Text with a slash is compared with the full path, other text with the bare name at any depth.
// The first active match in scene order wins; an inactive object is returned only if no active one
// matches, so a disabled duplicate does not hide the one in use.
GameObject* SceneInspector::find_object(const Scene& scene, std::string_view path) {
    const bool by_path = path.find('/') != std::string_view::npos;
    GameObject* inactive = nullptr;
    for (const auto& g : scene.objects()) {
        if (!g || g->is_destroying()) continue;
        if (by_path ? g->path() != path : g->name() != path) continue;
        if (g->active_in_hierarchy()) return g.get();
        if (!inactive) inactive = g.get();
    }
    return inactive;
}

// Matches the exact type name, so asking for a base type does not find a component of a derived
// type. With several of one type, the first is returned.
Component* SceneInspector::find_component(const GameObject& object, std::string_view type) {
    for (const auto& c : object.components()) {
        if (c->type_name() == type && !c->is_destroying()) return c.get();
    }
    return nullptr;
}

// Position and rotation are world values, unlike the local ones a Transform stores. Fields without
// a writer are left out.
nlohmann::json SceneInspector::object_state(const GameObject& g) {
    nlohmann::json o;
    o["path"] = g.path();
    o["active"] = g.active_in_hierarchy();
    o["active_self"] = g.active_self();
    o["tag"] = g.tag();
    o["layer"] = g.layer();
    o["position"] = FieldTraits<Vec3>::write(g.transform().position());
    o["rotation"] = FieldTraits<Quat>::write(g.transform().rotation());
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : g.components()) {
        if (c->is_destroying()) continue;
        nlohmann::json entry;
        entry["type"] = c->type_name();
        entry["enabled"] = c->enabled();
        nlohmann::json fields = nlohmann::json::object();
        for (const FieldInfo& f : c->type_info().fields) {
            if (f.write) fields[f.name] = f.write(*c);
        }
        entry["fields"] = std::move(fields);
        components.push_back(std::move(entry));
    }
    o["components"] = std::move(components);
    return o;
}

nlohmann::json SceneInspector::scene_state(const Scene& scene) {
    nlohmann::json objects = nlohmann::json::array();
    for (const auto& g : scene.objects()) {
        if (g && !g->is_destroying()) objects.push_back(object_state(*g));
    }
    return objects;
}

// Chooses the JSON form from the field's kind. It checks only the text's form: whether a named
// object, template or asset exists is not looked up here.
bool SceneInspector::field_value(const FieldInfo& field, const std::string& text, nlohmann::json& out,
                                 std::string& error) {
    const std::string& kind = field.kind;
    // A JSON literal is taken for any kind and is not compared with it here, so "[1,2,3]" for a
    // vector3 and "{\"ref\": \"id\"}" for a template both pass through to the field's reader.
    if (!text.empty() && (text[0] == '[' || text[0] == '{')) {
        out = nlohmann::json::parse(text, nullptr, false);
        if (out.is_discarded()) {
            error = "value " + quote_excerpt(text) + " is not valid JSON";
            return false;
        }
        return true;
    }
    // Only kinds that can be unset treat the word as null; in a string field "null" stays ordinary
    // text.
    if (text == "null" && (kind == "reference" || kind == "template" || kind == "asset")) {
        out = nullptr;
        return true;
    }
    const auto fail = [&](const std::string& what) {
        error = "value " + quote_excerpt(text) + " is not " + what + " (field " + field.name + " is " + kind +
                ")";
        return false;
    };
    double d = 0.0;
    long long i = 0;
    if (kind == "bool") {
        if (text != "true" && text != "false") return fail("true or false");
        out = text == "true";
    } else if (kind == "int" || kind == "enum (integer)") {
        if (!parse_integer(text, i)) return fail("a whole number");
        out = i;
    } else if (kind == "float") {
        if (!parse_double(text, d)) return fail("a finite number");
        out = d;
    } else if (kind == "string") {
        out = text;
    } else if (kind == "vector2" || kind == "vector3" || kind == "rotation (Euler degrees)") {
        const std::size_t n = kind == "vector2" ? 2 : 3;
        if (!parse_vector(text, n, out)) return fail(n == 2 ? "a vector x,y" : "a vector x,y,z");
    } else if (kind == "vector4 or colour") {
        if (!text.empty() && text[0] == '#') {
            // parse_vector starts a new array each time, so the second attempt is not mixed with
            // the first: "1,0,0" fails as four numbers and then passes as three.
            out = text;
        } else if (!parse_vector(text, 4, out) && !parse_vector(text, 3, out)) {
            return fail("a vector x,y,z,w, a colour r,g,b or #rrggbb");
        }
    } else if (kind == "reference") {
        out = nlohmann::json{{"ref", text}};
    } else if (kind == "template") {
        out = nlohmann::json{{"template", text}};
    } else if (kind == "asset") {
        out = nlohmann::json{{"asset", text}};
    } else if (starts_with(kind, "list of") || kind == "object") {
        // Literals starting with a bracket or brace were handled at the top, so whatever text gets
        // here cannot be a list or an object.
        return fail("a JSON literal");
    } else if (text == "true" || text == "false") {
        out = text == "true"; // a kind of its own (a named enumeration...): the reader decides
    } else if (parse_integer(text, i)) {
        // Integers are tried before floating-point numbers, so "3" stays a whole number and "3.5"
        // falls through to the next branch.
        out = i;
    } else if (parse_double(text, d)) {
        out = d;
    } else {
        out = text;
    }
    return true;
}

// Needs no scene, so a call can be checked before it runs. An Object argument therefore passes
// whatever its text; method_argument looks the object up.
bool SceneInspector::check_argument(ArgKind kind, const std::string& text, std::string& error) {
    double d = 0.0;
    long long i = 0;
    switch (kind) {
    case ArgKind::None:
        error = "takes no argument";
        return false;
    case ArgKind::Float:
        if (parse_double(text, d)) return true;
        error = "argument " + quote_excerpt(text) + " is not a finite number";
        return false;
    case ArgKind::Int:
        // The limits match the cast to int in method_argument: "3000000000" fits long long but is
        // refused here.
        if (parse_integer(text, i) && i >= INT32_MIN && i <= INT32_MAX) return true;
        error = "argument " + quote_excerpt(text) + " is not a whole number";
        return false;
    case ArgKind::Bool:
        if (text == "true" || text == "false") return true;
        error = "argument " + quote_excerpt(text) + " is not true or false";
        return false;
    case ArgKind::String:
    case ArgKind::Object:
        return true;
    }
    return true;
}

bool SceneInspector::method_argument(ArgKind kind, const std::string& text, const Scene& scene,
                                     MethodArg& out, std::string& error) {
    // Having passed this check, the text is known to parse, which is why the parse results below
    // are ignored. ArgKind::None ends here with an error.
    if (!check_argument(kind, text, error)) return false;
    double d = 0.0;
    long long i = 0;
    switch (kind) {
    case ArgKind::None:
        break;
    case ArgKind::Float:
        parse_double(text, d);
        out = static_cast<float>(d);
        break;
    case ArgKind::Int:
        parse_integer(text, i);
        out = static_cast<int>(i);
        break;
    case ArgKind::Bool:
        out = text == "true";
        break;
    case ArgKind::String:
        out = text;
        break;
    case ArgKind::Object: {
        GameObject* g = find_object(scene, text);
        if (!g) {
            error = "no object " + quote_excerpt(text) + " to pass";
            return false;
        }
        out = Ref<GameObject>(g);
        break;
    }
    }
    return true;
}

// Guesses the type from the text alone, for values with no field to name a kind: "5" becomes an
// integer, "+5" the floating-point 5.0, and "5x" stays a string.
nlohmann::json SceneInspector::plain_value(const std::string& text) {
    if (text == "true" || text == "false") return text == "true";
    if (text == "null") return nullptr;
    long long i = 0;
    if (parse_integer(text, i)) return i;
    double d = 0.0;
    if (parse_double(text, d)) return d;
    return text;
}

bool SceneInspector::write_field(Component& c, const FieldInfo& field, const nlohmann::json& value,
                                 const Scene& scene, std::string& error) {
    LoadReport report;
    LoadContext ctx = script_context(scene, report, field);
    // Read into a scratch value first where the field allows it, so that a refused value leaves
    // the field as it was.
    if (field.normalise) {
        // The result is dropped; the call is made for the problems it puts in the report.
        field.normalise(value, ctx);
        if (!report.ok()) {
            error = problems_text(report);
            return false;
        }
    }
    field.read(c, value, ctx);
    if (!report.ok()) {
        error = problems_text(report);
        return false;
    }
    return true;
}

bool SceneInspector::normalise(const FieldInfo& field, const nlohmann::json& value, const Scene& scene,
                               nlohmann::json& out, std::string& error) {
    // Without a normaliser the value is passed on as given, so a later comparison sees the text's
    // own form.
    if (!field.normalise) {
        out = value;
        return true;
    }
    LoadReport report;
    LoadContext ctx = script_context(scene, report, field);
    out = field.normalise(value, ctx);
    if (!report.ok()) {
        error = problems_text(report);
        return false;
    }
    return true;
}

// A negative tolerance selects the default rule: integers must be equal, other numbers nearly so.
// Zero or more is an absolute limit that applies to integers too, so with tolerance 1 the values 5
// and 6 match. The same tolerance is used for numbers nested in arrays and objects.
bool SceneInspector::same_value(const nlohmann::json& a, const nlohmann::json& b, double tolerance) {
    if (a.is_number() && b.is_number()) {
        if (tolerance < 0.0) {
            if (a.is_number_integer() && b.is_number_integer())
                return a.get<long long>() == b.get<long long>();
            const double x = a.get<double>();
            const double y = b.get<double>();
            // Relative for large values, with a floor of 1e-5 for small ones: near 1000 the limit
            // is about 0.01, so 1000 and 1000.005 match. This absorbs the rounding of a value
            // stored as float.
            return std::abs(x - y) <= 1e-5 * std::max({1.0, std::abs(x), std::abs(y)});
        }
        return std::abs(a.get<double>() - b.get<double>()) <= tolerance;
    }
    // Must follow the number case, because JSON gives 1 and 1.0 different types although they
    // should compare equal.
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!same_value(a[i], b[i], tolerance)) return false;
        }
        return true;
    }
    if (a.is_object()) {
        // With equal sizes, finding each key of `a` in `b` is enough to show that `b` has no extra
        // keys.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !same_value(it.value(), *other, tolerance)) return false;
        }
        return true;
    }
    return a == b;
}
