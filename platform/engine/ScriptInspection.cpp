// Scripted play, the actions that look inside components: which verbs there are, what each
// checks when the script is read, and what the inspection verbs do when they run.
#include "platform/app/Excerpt.h"
#include "platform/app/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/engine/LayoutCheck.h"
#include "platform/engine/SceneInspector.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/ScriptWords.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

namespace {
using script_words::parse_count;
using script_words::parse_number;

// One row of the verb table: a verb's name and how many words may follow it. The verb itself is
// not counted, so "axis" with 2 and 2 takes exactly a name and a value.
struct Verb {
    const char* name;
    std::size_t min_args;
    std::size_t max_args; // k_any: the rest of the line is one text
};
// An ordinary upper bound, not a special value: check compares against it like any other maximum,
// so a line with 1001 arguments is refused with "takes at most 1000".
constexpr std::size_t k_any = 1000;
// The verbs a script may use. A new verb needs a row here, a branch in ScriptRunner::run or
// run_inspection, and a branch in check if its words have a form to verify. With a row but no
// branch to run it, a line would load, be logged and do nothing more.
const Verb k_verbs[] = {
    {"tap", 1, k_any},
    {"hold", 1, k_any},
    {"release", 1, k_any},
    {"press", 1, k_any},
    {"axis", 2, 2},
    {"back", 0, k_any},
    {"screenshot", 1, k_any},
    {"quit", 0, k_any},
    {"scene-wait", 1, 1},
    {"log", 1, k_any},
    {"expect-scene", 1, k_any},
    {"expect-log", 1, k_any},
    {"expect-object", 1, k_any},
    {"expect-text", 2, k_any},
    {"call", 2, 3},
    {"set", 3, 3},
    {"expect-field", 3, 4},
    {"expect-position", 5, 5},
    {"expect-active", 2, 2},
    {"expect-count", 2, 2},
    {"static", 1, 1},
    {"expect-static", 2, 2},
    {"spawn", 4, 5},
    {"dump", 1, 1},
    {"expect-layout", 0, k_any},
};

// Compares whole names, case included, and returns a pointer into the static table, or nullptr for
// a name that has no row.
const Verb* find_verb(const std::string& name) {
    for (const Verb& v : k_verbs) {
        if (name == v.name) return &v;
    }
    return nullptr;
}

// Cuts at the first dot: "Door.speed" gives the type registered as "Door" and the member "speed",
// while "Door.a.b" gives the member "a.b". Words without a dot, or with nothing before or after
// it, are refused. Whether the type has such a member is left to the caller, since it may be a
// method or a field.
bool split_member(const std::string& word, const TypeInfo*& type, std::string& member, std::string& error) {
    const std::size_t dot = word.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == word.size()) {
        error = quote_excerpt(word) + " is not TYPE.NAME";
        return false;
    }
    const std::string type_name = word.substr(0, dot);
    member = word.substr(dot + 1);
    type = TypeRegistry::find(type_name);
    if (!type) {
        error = "unknown component type " + quote_excerpt(type_name);
        return false;
    }
    return true;
}

// Resolves "Type.field" for set and expect-field. A field counts only if it has a `write`
// function, which turns the component's value into JSON; expect-field calls it without a further
// test. On nullptr, `error` says which part was wrong.
const FieldInfo* member_field(const std::string& word, std::string& error) {
    const TypeInfo* type = nullptr;
    std::string name;
    if (!split_member(word, type, name, error)) return nullptr;
    const FieldInfo* f = type->field(name);
    if (!f)
        error = type->name + " has no field " + quote_excerpt(name);
    else if (!f->write)
        error = type->name + "." + name + " cannot be read by scripts";
    return f && f->write ? f : nullptr;
}

// Three decimals per coordinate, for messages. snprintf cuts a text longer than 95 characters
// instead of running past the buffer. Returning a string lets one message hold two vectors.
std::string vec_text(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return buf;
}
} // namespace

// Decides while the script is loaded whether an action can run at all. The run methods rely on it:
// they index `args`, ignore the results of the number parsers and use lookups without testing
// them, because the same words passed here. Objects and parents are not looked up, since they
// depend on the scene running when the line's turn comes.
bool ScriptRunner::check(const Action& a, std::string& error) {
    const Verb* verb = find_verb(a.verb);
    if (!verb) {
        error = "unknown action " + quote_excerpt(a.verb);
        return false;
    }
    // Must come before the branches below, which index `args` up to the verb's minimum without
    // testing the size again.
    if (a.args.size() < verb->min_args) {
        error = "\"" + a.verb + "\" needs " + std::to_string(verb->min_args) +
                (verb->min_args == 1 ? " argument" : " arguments");
        return false;
    }
    if (a.args.size() > verb->max_args) {
        error = "\"" + a.verb + "\" takes at most " + std::to_string(verb->max_args) +
                (verb->max_args == 1 ? " argument" : " arguments");
        return false;
    }
    double v = 0.0;
    long long n = 0;
    const std::string& verb_name = a.verb;
    if (verb_name == "axis") {
        if (!parse_number(a.args[1], v)) {
            error = "axis value " + quote_excerpt(a.args[1]) + " is not a number";
            return false;
        }
        // Both ends are allowed: 1 and -1 pass, 1.01 does not.
        if (v < -1.0 || v > 1.0) {
            error = "axis value " + quote_excerpt(a.args[1]) + " is outside -1..1";
            return false;
        }
    } else if (verb_name == "scene-wait") {
        if (!parse_number(a.args[0], v) || v <= 0.0) {
            error = "scene-wait needs seconds above 0, not " + quote_excerpt(a.args[0]);
            return false;
        }
    } else if (verb_name == "call") {
        const TypeInfo* type = nullptr;
        std::string name;
        if (!split_member(a.args[1], type, name, error)) return false;
        // The method is looked up on the registered type, as no component exists to ask yet;
        // run_inspection finds it again on the real component.
        const MethodInfo* m = type->method(name);
        if (!m) {
            error = type->name + " has no method " + quote_excerpt(name);
            return false;
        }
        // The argument is optional. With only an object and a method there is nothing to check,
        // and the call later gets a default MethodArg.
        if (a.args.size() == 3 && !SceneInspector::check_argument(m->arg, a.args[2], error)) {
            error = type->name + "." + name + " " + error;
            return false;
        }
    } else if (verb_name == "set" || verb_name == "expect-field") {
        const FieldInfo* f = member_field(a.args[1], error);
        if (!f) return false;
        // Only whether the word converts matters here. The value is dropped and made again when
        // the action runs, where references can be resolved in the scene.
        nlohmann::json value;
        if (!SceneInspector::field_value(*f, a.args[2], value, error)) return false;
        // Only expect-field gets here with four words, because the table stops "set" at three.
        if (a.args.size() == 4 && (!parse_number(a.args[3], v) || v < 0)) {
            error = "tolerance " + quote_excerpt(a.args[3]) + " is not a number >= 0";
            return false;
        }
    } else if (verb_name == "expect-position") {
        // Word 0 is the object; words 1 to 3 are coordinates and may be negative, word 4 is the
        // tolerance and may not.
        for (std::size_t i = 1; i < 5; ++i) {
            if (!parse_number(a.args[i], v) || (i == 4 && v < 0)) {
                error = (i == 4 ? "tolerance " : "coordinate ") + quote_excerpt(a.args[i]) +
                        (i == 4 ? " is not a number >= 0" : " is not a number");
                return false;
            }
        }
    } else if (verb_name == "expect-active") {
        // Strict, because the run compares with "true" alone: a word such as "yes" would otherwise
        // count as false.
        if (a.args[1] != "true" && a.args[1] != "false") {
            error = "expect-active needs true or false, not " + quote_excerpt(a.args[1]);
            return false;
        }
    } else if (verb_name == "expect-count") {
        if (!TypeRegistry::find(a.args[0])) {
            error = "unknown component type " + quote_excerpt(a.args[0]);
            return false;
        }
        if (!parse_count(a.args[1], n)) {
            error = "count " + quote_excerpt(a.args[1]) + " is not a whole number >= 0";
            return false;
        }
    } else if (verb_name == "static" || verb_name == "expect-static") {
        // run_inspection dereferences the result of the same lookup, so an unknown name has to
        // stop here.
        const StaticRegistry::Entry* e = StaticRegistry::find(a.args[0]);
        if (!e) {
            error = "unknown static " + quote_excerpt(a.args[0]);
            return false;
        }
    } else if (verb_name == "spawn") {
        // Words 1 to 3 are the position. An optional word 4 names the parent, which is looked up
        // only at the moment of spawning.
        for (std::size_t i = 1; i < 4; ++i) {
            if (!parse_number(a.args[i], v)) {
                error = "coordinate " + quote_excerpt(a.args[i]) + " is not a number";
                return false;
            }
        }
        // Asking for the template now makes a missing or broken one fail while the script loads,
        // with the first reported problem in the message, not halfway through play.
        LoadReport report;
        if (!TemplateLibrary::get(a.args[0], report)) {
            error = "unknown template " + quote_excerpt(a.args[0]);
            if (!report.ok()) error += ": " + report.problems().front().message;
            return false;
        }
    }
    return true;
}

// The actions that look inside the running scene or change it by its registered names.
void ScriptRunner::run_inspection(const Action& a) {
    // Every verb handled here needs a scene, so the line fails if it comes due while none is
    // active.
    Scene* scene = SceneManager::active_scene();
    if (!scene) {
        fail(a, "no scene is running");
        return;
    }
    std::string error;
    // Reports the failure itself, so a caller that gets nullptr only has to return.
    const auto object_at = [&](const std::string& path) -> GameObject* {
        GameObject* g = SceneInspector::find_object(*scene, path);
        if (!g) fail(a, "no object " + quote_excerpt(path) + " in scene \"" + scene->name() + "\"");
        return g;
    };
    // The component named by "Type.member" on the object at the action's first argument.
    const auto component_at = [&](const std::string& member) -> Component* {
        GameObject* g = object_at(a.args[0]);
        if (!g) return nullptr;
        // Cut at the first dot, as split_member does, so both agree on the type's name.
        const std::string type = member.substr(0, member.find('.'));
        Component* c = SceneInspector::find_component(*g, type);
        if (!c) fail(a, "object \"" + g->path() + "\" has no " + type);
        return c;
    };
    const std::string& verb = a.verb;
    if (verb == "call") {
        Component* c = component_at(a.args[1]);
        if (!c) return;
        const std::string method = a.args[1].substr(a.args[1].find('.') + 1);
        // Not tested for null: check found this method under the same type name.
        const MethodInfo* m = c->type_info().method(method);
        MethodArg arg;
        // An object path can be resolved only now, against the running scene, so this may still
        // fail for a word that check accepted.
        if (a.args.size() == 3 && !SceneInspector::method_argument(m->arg, a.args[2], *scene, arg, error)) {
            fail(a, a.args[1] + ": " + error);
            return;
        }
        // As a button's call would be: a missing reference ends the method with one warning.
        Scene::guarded(*c, m->name.c_str(), [&] { m->call(*c, arg); });
    } else if (verb == "set") {
        Component* c = component_at(a.args[1]);
        if (!c) return;
        // Cannot be null here, as check resolved the same word; the conversion two lines on has
        // passed before for the same reason. What can still fail is the writing, for example when
        // a reference names no object.
        const FieldInfo* f = member_field(a.args[1], error);
        nlohmann::json value;
        SceneInspector::field_value(*f, a.args[2], value, error);
        if (!SceneInspector::write_field(*c, *f, value, *scene, error)) fail(a, a.args[1] + ": " + error);
    } else if (verb == "expect-field") {
        Component* c = component_at(a.args[1]);
        if (!c) return;
        const FieldInfo* f = member_field(a.args[1], error);
        nlohmann::json value, expected;
        SceneInspector::field_value(*f, a.args[2], value, error);
        // The found value comes from the field's own `write`, so the expected one is brought into
        // that form first; comparing the raw script word would report differences of notation.
        if (!SceneInspector::normalise(*f, value, *scene, expected, error)) {
            fail(a, a.args[1] + ": " + error);
            return;
        }
        // Without a fourth word this stays negative, which asks same_value for its near-exact
        // comparison. That is not the same as writing a tolerance of 0.
        double tolerance = -1.0;
        if (a.args.size() == 4) parse_number(a.args[3], tolerance);
        const nlohmann::json found = f->write(*c);
        if (!SceneInspector::same_value(found, expected, tolerance)) {
            fail(a, "expected " + a.args[1] + " of \"" + c->game_object().path() + "\" to be " +
                        expected.dump() + (a.args.size() == 4 ? " within " + a.args[3] : "") + ", found " +
                        found.dump());
        }
    } else if (verb == "expect-position") {
        GameObject* g = object_at(a.args[0]);
        if (!g) return;
        double x = 0, y = 0, z = 0, tolerance = 0;
        parse_number(a.args[1], x);
        parse_number(a.args[2], y);
        parse_number(a.args[3], z);
        parse_number(a.args[4], tolerance);
        const Vec3 want(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        const Vec3 found = g->transform().position();
        const float distance = glm::length(found - want);
        // Negated on purpose: a distance that is not a number compares false with everything and
        // so fails too. A distance equal to the tolerance passes.
        if (!(distance <= tolerance)) {
            fail(a, "expected \"" + g->path() + "\" within " + a.args[4] + " m of " + vec_text(want) +
                        ", found " + vec_text(found) + " (" + std::to_string(distance) + " m away)");
        }
    } else if (verb == "expect-active") {
        // object_at also finds inactive objects, which expecting "false" depends on. A missing
        // object fails the line whichever word was given.
        GameObject* g = object_at(a.args[0]);
        if (!g) return;
        const bool want = a.args[1] == "true";
        if (g->active_in_hierarchy() != want) {
            fail(a, "expected \"" + g->path() + "\" to be " + (want ? "active" : "inactive") + ", found it " +
                        (want ? "inactive" : "active"));
        }
    } else if (verb == "expect-count") {
        long long want = 0;
        parse_count(a.args[1], want);
        long long found = 0;
        // Counts components, not objects: an object with two matching ones adds 2. Empty slots,
        // objects or components being destroyed, and components that are disabled or inactive are
        // left out. The type name must match exactly.
        for (const auto& g : scene->objects()) {
            if (!g || g->is_destroying()) continue;
            for (const auto& c : g->components()) {
                if (c->type_name() == a.args[0] && c->is_active_and_enabled() && !c->is_destroying()) ++found;
            }
        }
        if (found != want) {
            fail(a, "expected " + std::to_string(want) + " live " + a.args[0] + ", found " +
                        std::to_string(found));
        }
    } else if (verb == "static") {
        // Only logs the value; expect-static is the verb that can fail over it.
        Log::info("script: static " + a.args[0] + " = " + StaticRegistry::find(a.args[0])->get().dump());
    } else if (verb == "expect-static") {
        const nlohmann::json found = StaticRegistry::find(a.args[0])->get();
        // The word is read without knowing the static's type, so 3 becomes a number and true a
        // bool before the comparison.
        const nlohmann::json want = SceneInspector::plain_value(a.args[1]);
        if (!SceneInspector::same_value(found, want, -1.0)) {
            fail(a, "expected " + a.args[0] + " to be " + want.dump() + ", found " + found.dump());
        }
    } else if (verb == "spawn") {
        LoadReport report;
        GameObject* original = TemplateLibrary::get(a.args[0], report);
        if (!original) {
            fail(a, "template " + quote_excerpt(a.args[0]) + " cannot be loaded");
            return;
        }
        Transform* parent = nullptr;
        if (a.args.size() == 5) {
            // A parent that was named but not found ends the action before anything is created.
            GameObject* p = object_at(a.args[4]);
            if (!p) return;
            parent = &p->transform();
        }
        double x = 0, y = 0, z = 0;
        parse_number(a.args[1], x);
        parse_number(a.args[2], y);
        parse_number(a.args[3], z);
        const Vec3 at(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        // The position comes from the script, the rotation from the template. Without a fifth word
        // `parent` stays null.
        GameObject& made = scene->instantiate(*original, at, original->transform().rotation(), parent);
        Log::info("script: spawned \"" + made.path() + "\" at " + vec_text(made.transform().position()));
    } else if (verb == "expect-layout") {
        // Every phone shape; the words after the verb name the screen state in the report.
        // "--no-size" first: overlaps and the screen's edges only.
        std::string state;
        bool sizes = true;
        for (const std::string& w : a.args) {
            // Taken as an option only before any other word and only once. "--no-size pause menu"
            // turns the size checks off and names the state "pause menu"; in "pause --no-size" it
            // is part of the name.
            if (w == "--no-size" && state.empty() && sizes) {
                sizes = false;
                continue;
            }
            state += (state.empty() ? "" : " ") + w;
        }
        std::string report;
        int count = 0;
        // Problems of all shapes are collected before failing, so a single failure lists
        // everything to be mended and not just the first shape's share.
        for (const LayoutScreen& screen : LayoutCheck::phone_shapes()) {
            for (const std::string& p : LayoutCheck::problems(*scene, screen, sizes)) {
                report += "\n  " + p;
                ++count;
            }
        }
        if (count > 0)
            fail(a, std::to_string(count) + " layout problem(s)" + (state.empty() ? "" : " in " + state) +
                        ":" + report);
        else
            Log::info("script: layout holds" + (state.empty() ? std::string() : " in " + state));
    } else if (verb == "dump") {
        nlohmann::json doc;
        doc["scene"] = scene->name();
        doc["frame"] = Time::frame_count();
        doc["time"] = Time::time();
        doc["objects"] = SceneInspector::scene_state(*scene);
        // An existing file of that name is replaced.
        std::ofstream out(a.args[0], std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << "\n";
        // Closing flushes what is still buffered, so a write that fails late, as on a full disk,
        // shows in the stream's state only afterwards. A file that could not be opened is caught
        // by the same test.
        out.close();
        if (!out)
            fail(a, "cannot write " + quote_excerpt(a.args[0], 200));
        else
            Log::info("script: dumped scene \"" + scene->name() + "\" to " + a.args[0]);
    }
}
