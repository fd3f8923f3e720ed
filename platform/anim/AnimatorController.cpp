// Reading controller files: parameters, clips, layers, states, sub-state machines and transitions.
#include "platform/anim/AnimatorController.h"

#include "platform/core/AssetLibrary.h"
#include "platform/core/Excerpt.h"
#include "platform/core/JsonNumber.h"

#include "platform/core/JsonReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <map>

namespace {

using json = nlohmann::json;

/// Collects the first problem; every reader returns false once one is found.
struct Reader {
    // from_json fills this struct by position, as Reader{error, controller, {}}, so error, out and
    // clip_names must stay the first three fields in this order. Both references belong to the
    // caller and must outlive the reader.
    std::string& error;
    AnimatorController& out;
    // Maps a clip's key in "clips", or the file path of a clip that a state named directly, to its
    // index in out.clips. A clip listed as "run": "anim/run.json" is registered under "run" and
    // not under its path, so a state that gives the path adds a second entry.
    std::map<std::string, int, std::less<>> clip_names;

    // Returns false so that a reader can report and leave in one statement. It overwrites the
    // message, so callers must stop at the first false and pass it up unchanged.
    bool fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }
    // Turns a misspelt field into an error instead of a silent default. Check that `j` is an
    // object before calling: the iterators of a JSON array have no key and throw when asked for
    // one.
    bool only_keys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
                return fail(where + "." + it.key(), "unknown field");
            }
        }
        return true;
    }
    // A missing optional key leaves `v` untouched and still returns true, so callers put the
    // default into `v` beforehand. get_float and get_bool keep the same contract, and for them
    // every key is optional.
    bool get_string(const json& j, const char* key, const std::string& where, std::string& v, bool required) {
        auto it = j.find(key);
        if (it == j.end()) return required ? fail(where, std::string("needs \"") + key + "\"") : true;
        if (!it->is_string()) return fail(where + "." + key, "expected a string");
        v = it->get<std::string>();
        return true;
    }
    bool get_float(const json& j, const char* key, const std::string& where, float& v) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number()) return fail(where + "." + key, "expected a number");
        if (!json_number::to_float(*it, v))
            return fail(where + "." + key,
                        "expected " + json_number::float_range_text<float>() + ", got " + json_excerpt(*it));
        return true;
    }
    bool get_bool(const json& j, const char* key, const std::string& where, bool& v) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return fail(where + "." + key, "expected a bool");
        v = it->get<bool>();
        return true;
    }

    // Runs before clips and layers, because blends, speed parameters and conditions are stored as
    // indices into out.parameters and are looked up while the layers are read. The file order of
    // the list is the index order.
    bool read_parameters(const json& j) {
        if (!j.is_array()) return fail("parameters", "expected a list");
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string at = "parameters[" + std::to_string(i) + "]";
            const json& p = j[i];
            if (!p.is_object()) return fail(at, "expected a parameter object");
            if (!only_keys(p, at, {"name", "type", "default"})) return false;
            AnimatorParameter param;
            std::string type;
            if (!get_string(p, "name", at, param.name, true) || !get_string(p, "type", at, type, true))
                return false;
            if (param.name.empty()) return fail(at + ".name", "a parameter needs a name");
            // parameter_index searches the parameters accepted so far, so the second of two equal
            // names is the one reported. Unique names are what make a lookup by name unambiguous
            // later.
            if (out.parameter_index(param.name) >= 0)
                return fail(at, "duplicate parameter \"" + param.name + "\"");
            auto d = p.find("default");
            if (type == "float") {
                param.type = ParameterType::Float;
                if (d != p.end() && !json_number::to_float(*d, param.default_float))
                    return fail(at + ".default", "expected " + json_number::float_range_text<float>());
            } else if (type == "int") {
                param.type = ParameterType::Int;
                // The integer test comes first because the JSON library stores a literal such as
                // 2.0 as floating point: 2 is accepted here and 2.0 is refused. The conversion
                // then checks the range of int.
                if (d != p.end() && (!d->is_number_integer() || !json_number::to_int(*d, param.default_int)))
                    return fail(at + ".default", "expected " + json_number::int_range_text<int>());
            } else if (type == "bool") {
                param.type = ParameterType::Bool;
                if (d != p.end() && !d->is_boolean()) return fail(at + ".default", "expected a bool");
                if (d != p.end()) param.default_bool = d->get<bool>();
            } else if (type == "trigger") {
                param.type = ParameterType::Trigger;
                // Even an explicit false is refused, so a trigger's entry can hold a name and a
                // type and nothing else.
                if (d != p.end()) return fail(at + ".default", "a trigger has no default");
            } else {
                return fail(at + ".type", "expected float, int, bool or trigger, got \"" + type + "\"");
            }
            out.parameters.push_back(std::move(param));
        }
        return true;
    }

    // The index is taken before the push, when size() equals the position the clip is about to
    // get. A name already in the map would be redirected to the new clip, so load_clip_file looks
    // for it first; the keys of a JSON object are distinct. The result is true in every case,
    // which lets load_clip_file return the call directly.
    bool add_clip(const std::string& name, std::shared_ptr<const AnimationClip> clip) {
        clip_names[name] = static_cast<int>(out.clips.size());
        out.clips.push_back(std::move(clip));
        return true;
    }
    // Several states may name the same path: the first one loads it and the later ones get the
    // stored index, so the clip appears once in out.clips under that path.
    bool load_clip_file(const std::string& path, const std::string& where, int& index) {
        if (auto it = clip_names.find(path); it != clip_names.end()) {
            index = it->second;
            return true;
        }
        std::string why;
        std::shared_ptr<AnimationClip> clip = AssetLibrary::load<AnimationClip>(path, why);
        if (!clip) return fail(where, "cannot load clip \"" + path + "\": " + why);
        index = static_cast<int>(out.clips.size());
        return add_clip(path, std::move(clip));
    }
    // A string value is a file path that goes through the asset library, and anything else is
    // handed to the clip parser as an inline definition. Both end up under the key, which is the
    // name states use.
    bool read_clips(const json& j) {
        if (!j.is_object()) return fail("clips", "expected {\"name\": clip or \"path\"}");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string at = "clips." + it.key();
            const json& c = it.value();
            if (c.is_string()) {
                std::string why;
                std::shared_ptr<AnimationClip> clip =
                    AssetLibrary::load<AnimationClip>(c.get<std::string>(), why);
                if (!clip) return fail(at, "cannot load clip \"" + c.get<std::string>() + "\": " + why);
                add_clip(it.key(), std::move(clip));
                continue;
            }
            // The clip parser gets `error` itself and reports there, so a null result is passed on
            // without calling fail, which would replace its message.
            std::shared_ptr<AnimationClip> clip = AnimationClip::from_json(c, at, error);
            if (!clip) return false;
            // An inline clip without a name of its own takes its key. A clip loaded from a file
            // keeps the name it came with.
            if (clip->name.empty()) clip->name = it.key();
            add_clip(it.key(), std::move(clip));
        }
        return true;
    }
    /// A state's clip: a name from "clips", or a clip file path.
    bool resolve_clip(const std::string& name, const std::string& where, int& index) {
        // Names from "clips" win over files, so a key that happens to end in ".json" refers to the
        // listed clip and no file is opened for it.
        if (auto it = clip_names.find(name); it != clip_names.end()) {
            index = it->second;
            return true;
        }
        // ".json" has five characters, so the length test demands at least one character in front
        // of it.
        if (name.size() > 5 && name.ends_with(".json")) return load_clip_file(name, where, index);
        return fail(where, "unknown clip \"" + name + "\" (not in \"clips\" and not a .json path)");
    }

    // `index` is overwritten even on failure, with -1 for an unknown name. On success it refers to
    // a Float parameter, which is what the blend axes and the state speed rely on.
    bool float_parameter(const std::string& name, const std::string& where, int& index) {
        index = out.parameter_index(name);
        if (index < 0) return fail(where, "unknown parameter \"" + name + "\"");
        if (out.parameters[static_cast<std::size_t>(index)].type != ParameterType::Float) {
            return fail(where, "parameter \"" + name + "\" is not a float");
        }
        return true;
    }

    bool read_blend(const json& b, const std::string& where, AnimatorState& s) {
        if (!b.is_object()) return fail(where, "expected a blend tree object");
        if (!only_keys(b, where, {"type", "parameter", "parameters", "children"})) return false;
        // A blend without "type" is one-dimensional. In that case blend_x alone is set, while a 2d
        // blend sets both blend_x and blend_y, in the order of the two names.
        std::string type = "1d";
        if (!get_string(b, "type", where, type, false)) return false;
        if (type == "1d") {
            s.kind = MotionKind::Blend1D;
            std::string p;
            if (!get_string(b, "parameter", where, p, true) ||
                !float_parameter(p, where + ".parameter", s.blend_x)) {
                return false;
            }
        } else if (type == "2d") {
            s.kind = MotionKind::Blend2D;
            auto ps = b.find("parameters");
            if (ps == b.end() || !ps->is_array() || ps->size() != 2 || !(*ps)[0].is_string() ||
                !(*ps)[1].is_string()) {
                return fail(where + ".parameters", "a 2d blend needs two float parameter names");
            }
            if (!float_parameter((*ps)[0].get<std::string>(), where + ".parameters[0]", s.blend_x) ||
                !float_parameter((*ps)[1].get<std::string>(), where + ".parameters[1]", s.blend_y)) {
                return false;
            }
        } else {
            return fail(where + ".type", "expected \"1d\" or \"2d\"");
        }
        auto ch = b.find("children");
        // An empty list is refused here because read_states takes the looping default from
        // children.front(), which needs at least one element.
        if (ch == b.end() || !ch->is_array() || ch->empty())
            return fail(where + ".children", "needs at least one child");
        for (std::size_t i = 0; i < ch->size(); ++i) {
            const std::string at = where + ".children[" + std::to_string(i) + "]";
            const json& c = (*ch)[i];
            if (!c.is_object()) return fail(at, "expected {\"clip\": name, ...}");
            if (!only_keys(c, at, {"clip", "threshold", "position"})) return false;
            BlendChild child;
            std::string clip;
            if (!get_string(c, "clip", at, clip, true) || !resolve_clip(clip, at + ".clip", child.clip))
                return false;
            if (s.kind == MotionKind::Blend1D) {
                // There is no default threshold or position. A child that leaves it out is an
                // error, since a silent 0 would place it at a point the file never gave.
                auto t = c.find("threshold");
                if (t == c.end() || !json_number::to_float(*t, child.threshold))
                    return fail(at, "a 1d child needs a finite numeric \"threshold\"");
            } else {
                auto p = c.find("position");
                if (p == c.end() || !p->is_array() || p->size() != 2 ||
                    !json_number::to_float((*p)[0], child.position.x) ||
                    !json_number::to_float((*p)[1], child.position.y)) {
                    return fail(at, "a 2d child needs \"position\": [x, y] of finite numbers");
                }
                // The comparison is exact, so positions that differ in the last digit count as
                // two. 1d children may share a threshold, and the stable sort below then keeps
                // them in file order.
                for (const BlendChild& other : s.children) {
                    if (other.position == child.position) return fail(at, "two children share one position");
                }
            }
            s.children.push_back(child);
        }
        if (s.kind == MotionKind::Blend1D) {
            // Leaves the thresholds in ascending order whatever the file order: children at 2, 0
            // and 1 end up as 0, 1, 2. From here on children.front() is the child with the lowest
            // threshold, not the first one listed.
            std::stable_sort(
                s.children.begin(), s.children.end(),
                [](const BlendChild& a, const BlendChild& c) { return a.threshold < c.threshold; });
        }
        return true;
    }

    // [States] first pass: every state with its path, so that transitions may name later states.
    struct Pending {
        // Index into layer.states, not a pointer, because that vector still grows while the first
        // pass runs.
        int state;
        // Points into the parsed document and is null when the state has no "transitions". The
        // document must therefore stay alive and unchanged until read_layer has finished its
        // second pass.
        const json* transitions;
        std::string where;
        std::string machine; // "Locomotion." for states inside that sub-state machine
    };
    struct Machine {
        std::string path;
        std::string default_name;
        // Index in layer.states of the first state read inside this machine, nested machines
        // included. It serves as the entry point when no default state is named.
        int first_state = -1;
        std::string where;
    };
    // Both lists describe the layer being read. read_layer empties them before each layer, as
    // their indices mean nothing in another one.
    std::vector<Pending> pending;
    std::vector<Machine> machines;

    // Flattens the tree of machines into layer.states, depth first and in file order. The nesting
    // survives in the paths alone: "Walk" inside "Locomotion" is read with the prefix
    // "Locomotion." and stored as "Locomotion.Walk". Transitions are noted in `pending` and not
    // read yet.
    bool read_states(const json& list, const std::string& where, const std::string& prefix,
                     AnimatorLayer& layer) {
        if (!list.is_array()) return fail(where, "expected a list of states");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            const json& s = list[i];
            if (!s.is_object()) return fail(at, "expected a state object");
            std::string name;
            if (!get_string(s, "name", at, name, true)) return false;
            // The dot separates the parts of a path. If a name could contain one, a state "A.B"
            // could not be told from a state "B" inside the machine "A".
            if (name.empty() || name.find('.') != std::string::npos) {
                return fail(at + ".name", "a state name must be non-empty and contain no '.'");
            }
            const std::string path = prefix + name;
            if (s.contains("states")) { // a sub-state machine
                if (!only_keys(s, at, {"name", "states", "default_state"})) return false;
                // The size before the recursion is the index the machine's first state will get:
                // with three states read so far, first_state is 3.
                Machine m{path, "", static_cast<int>(layer.states.size()), at};
                if (!get_string(s, "default_state", at, m.default_name, false)) return false;
                // The machine is remembered by position, since the recursive call may push nested
                // machines and reallocate the vector, which would leave a reference dangling.
                const std::size_t slot = machines.size();
                machines.push_back(m);
                if (!read_states(s["states"], at + ".states", path + ".", layer)) return false;
                // An unchanged size means that the recursion added no state, and first_state would
                // then point past the end or at a state outside this machine.
                if (static_cast<int>(layer.states.size()) == machines[slot].first_state) {
                    return fail(at + ".states", "a sub-state machine needs at least one state");
                }
                continue;
            }
            if (!only_keys(s, at,
                           {"name", "clip", "blend", "speed", "speed_parameter", "loop", "transitions"})) {
                return false;
            }
            // Full paths are compared, so "Ground.Idle" and "Air.Idle" may both exist. Only a
            // repeated name within the same machine is an error.
            for (const AnimatorState& other : layer.states) {
                if (other.path == path) return fail(at, "duplicate state \"" + path + "\"");
            }
            AnimatorState st;
            st.path = path;
            st.short_name = name;
            std::string clip;
            if (s.contains("clip") && s.contains("blend"))
                return fail(at, "a state has a clip or a blend, not both");
            if (!get_string(s, "clip", at, clip, false)) return false;
            // An empty "clip" counts as none. A state with neither clip nor blend is accepted and
            // keeps the default motion kind of AnimatorState.
            if (!clip.empty()) {
                st.kind = MotionKind::Clip;
                if (!resolve_clip(clip, at + ".clip", st.clip)) return false;
                // The clip's own setting becomes the default. The "loop" field is read further
                // down and replaces it if present, so this assignment has to come first.
                st.loop = out.clips[static_cast<std::size_t>(st.clip)]->loop;
            } else if (auto b = s.find("blend"); b != s.end()) {
                if (!read_blend(*b, at + ".blend", st)) return false;
                // A blend takes its looping default from one child: the one with the lowest
                // threshold in a 1d blend, which is sorted by now, or the first one listed in a 2d
                // blend.
                st.loop = out.clips[static_cast<std::size_t>(st.children.front().clip)]->loop;
            }
            if (!get_float(s, "speed", at, st.speed) || !get_bool(s, "loop", at, st.loop)) return false;
            std::string speed_param;
            if (!get_string(s, "speed_parameter", at, speed_param, false)) return false;
            if (!speed_param.empty() &&
                !float_parameter(speed_param, at + ".speed_parameter", st.speed_parameter)) {
                return false;
            }
            // Must come before the push into layer.states, because size() is this state's index
            // only until then. The prefix is kept so that the targets of its transitions can be
            // looked up among its siblings first.
            pending.push_back(Pending{static_cast<int>(layer.states.size()), nullptr, at, prefix});
            if (auto t = s.find("transitions"); t != s.end()) pending.back().transitions = &*t;
            layer.states.push_back(std::move(st));
        }
        return true;
    }

    /// A state named from inside `machine`: its full path, a sibling, a sub-state machine (its
    /// default state) or a short name that is unique in the layer.
    bool resolve_state(const AnimatorLayer& layer, const std::string& machine, const std::string& name,
                       const std::string& where, int& index) {
        // From inside "Locomotion." the name "Walk" is tried as "Locomotion.Walk", then as the
        // full path "Walk". Machines further out are not searched one by one. At the top level
        // `machine` is empty and both candidates are the same.
        for (const std::string& candidate : {machine + name, name}) { // siblings first
            for (std::size_t i = 0; i < layer.states.size(); ++i) {
                if (layer.states[i].path == candidate) {
                    index = static_cast<int>(i);
                    return true;
                }
            }
            // States are compared before machines for each candidate, so a state wins over a
            // machine with the same path. A matching machine ends the search, even if its default
            // state cannot be resolved.
            for (const Machine& m : machines) {
                if (m.path == candidate) return machine_default(layer, m, index);
            }
        }
        // Last resort, a search by short name over the whole layer. With "Ground.Idle" and
        // "Air.Idle", a bare "Idle" from a third machine is refused instead of picking one by file
        // order. A top-level "Idle" has already matched above as a full path.
        int found = -1;
        for (std::size_t i = 0; i < layer.states.size(); ++i) {
            if (layer.states[i].short_name != name) continue;
            if (found >= 0)
                return fail(where, "state name \"" + name + "\" is ambiguous; give its full path");
            found = static_cast<int>(i);
        }
        if (found < 0) return fail(where, "unknown state \"" + name + "\"");
        index = found;
        return true;
    }
    // The sub-state machines whose default state is being followed: a machine met again is a
    // cycle of defaults (a machine naming itself, or A -> B -> A), which has no state to enter.
    std::vector<const Machine*> following;
    // Works in mutual recursion with resolve_state: a default may name another machine, whose
    // default is followed in turn until a state is reached. `following` holds pointers into
    // `machines`, so this may run only once read_states has finished and that vector no longer
    // grows.
    bool machine_default(const AnimatorLayer& layer, const Machine& m, int& index) {
        // Without a named default the machine is entered at its first state in file order. If it
        // begins with a nested machine, that is the nested machine's first state, whatever default
        // the nested one names.
        if (m.default_name.empty()) {
            index = m.first_state;
            return true;
        }
        if (std::find(following.begin(), following.end(), &m) != following.end()) {
            std::string chain;
            // The chain starts at the repeated machine, not at the start of the search. If X leads
            // to A, A to B and B back to A, the message shows "A" -> "B" -> "A" and leaves X out.
            for (auto it = std::find(following.begin(), following.end(), &m); it != following.end(); ++it)
                chain += "\"" + (*it)->path + "\" -> ";
            following.clear();
            return fail(m.where + ".default_state",
                        "the default states of sub-state machines form a cycle: " + chain + "\"" + m.path +
                            "\"");
        }
        following.push_back(&m);
        // The machine's own path is passed as the scope, so the default "Jump" of "Air" is tried
        // as "Air.Jump" before anything outside it.
        const bool ok = resolve_state(layer, m.path + ".", m.default_name, m.where + ".default_state", index);
        // The cycle branch empties the list while outer calls are still waiting to pop their
        // entry, so each of them has to check for an empty list first.
        if (!following.empty()) following.pop_back();
        return ok;
    }

    bool read_condition(const json& c, const std::string& at, AnimatorCondition& cond) {
        if (!c.is_object()) return fail(at, "expected {\"parameter\", \"mode\", \"threshold\"}");
        if (!only_keys(c, at, {"parameter", "mode", "threshold"})) return false;
        std::string name, mode;
        if (!get_string(c, "parameter", at, name, true)) return false;
        // Conditions store the parameter's index, so the order of out.parameters must not change
        // once a condition has been read.
        cond.parameter = out.parameter_index(name);
        if (cond.parameter < 0) return fail(at + ".parameter", "unknown parameter \"" + name + "\"");
        const ParameterType type = out.parameters[static_cast<std::size_t>(cond.parameter)].type;
        // A bool or trigger condition may leave out its mode: "true" and "trigger".
        const bool flag = type == ParameterType::Bool || type == ParameterType::Trigger;
        if (!get_string(c, "mode", at, mode, !flag)) return false;
        // An explicit "" is treated like a missing mode. On a float or int it becomes "trigger"
        // here and is then refused by the `fits` check.
        if (mode.empty()) mode = type == ParameterType::Bool ? "true" : "trigger";
        if (!get_float(c, "threshold", at, cond.threshold)) return false;
        const bool number = type == ParameterType::Float || type == ParameterType::Int;
        // Each mode below says which parameter types it suits. Floats take greater and less but no
        // equality, and ints take all four comparisons.
        bool fits = false;
        if (mode == "greater") {
            cond.mode = ConditionMode::Greater;
            fits = number;
        } else if (mode == "less") {
            cond.mode = ConditionMode::Less;
            fits = number;
        } else if (mode == "equals") {
            cond.mode = ConditionMode::Equals;
            fits = type == ParameterType::Int;
        } else if (mode == "not_equal") {
            cond.mode = ConditionMode::NotEqual;
            fits = type == ParameterType::Int;
        } else if (mode == "true" || mode == "if") {
            // On a trigger, "true" and "if" are stored as the Trigger mode, so that a trigger
            // condition has one form however the file spells it. "false" has no counterpart and is
            // refused for triggers.
            cond.mode = type == ParameterType::Trigger ? ConditionMode::Trigger : ConditionMode::True;
            fits = type == ParameterType::Bool || type == ParameterType::Trigger;
        } else if (mode == "false" || mode == "if_not") {
            cond.mode = ConditionMode::False;
            fits = type == ParameterType::Bool;
        } else if (mode == "trigger") {
            cond.mode = ConditionMode::Trigger;
            fits = type == ParameterType::Trigger;
        } else {
            return fail(at + ".mode", "expected greater, less, equals, not_equal, true, false or trigger");
        }
        if (!fits) return fail(at + ".mode", "\"" + mode + "\" does not apply to parameter \"" + name + "\"");
        return true;
    }

    // `from` is the index of the source state, or -1 for an any-state transition. `machine` is the
    // scope in which the target's name is looked up. The states of the layer must all have been
    // read, since the target may come later in the file.
    bool read_transition(const json& t, const std::string& at, AnimatorLayer& layer,
                         const std::string& machine, int from) {
        if (!t.is_object()) return fail(at, "expected a transition object");
        if (!only_keys(t, at,
                       {"to", "conditions", "has_exit_time", "exit_time", "duration", "normalized_duration",
                        "offset", "can_transition_to_self"})) {
            return false;
        }
        AnimatorTransition tr;
        tr.from = from;
        std::string to;
        if (!get_string(t, "to", at, to, true) || !resolve_state(layer, machine, to, at + ".to", tr.to))
            return false;
        if (auto cs = t.find("conditions"); cs != t.end()) {
            if (!cs->is_array()) return fail(at + ".conditions", "expected a list");
            for (std::size_t i = 0; i < cs->size(); ++i) {
                AnimatorCondition cond;
                if (!read_condition((*cs)[i], at + ".conditions[" + std::to_string(i) + "]", cond))
                    return false;
                tr.conditions.push_back(cond);
            }
        }
        if (!get_bool(t, "has_exit_time", at, tr.has_exit_time) ||
            !get_float(t, "exit_time", at, tr.exit_time) || !get_float(t, "offset", at, tr.offset) ||
            !get_bool(t, "can_transition_to_self", at, tr.can_transition_to_self)) {
            return false;
        }
        // Writing an exit time is enough to switch it on: {"exit_time": 0.9} waits for it, while
        // an explicit "has_exit_time": false beside it stays in force.
        if (t.contains("exit_time") && !t.contains("has_exit_time")) tr.has_exit_time = true;
        if (t.contains("duration") && t.contains("normalized_duration")) {
            return fail(at, "give \"duration\" (seconds) or \"normalized_duration\", not both");
        }
        // Both fields end up in tr.duration, and normalized_duration records which unit it holds.
        // Code that reads the duration has to look at the flag first.
        if (t.contains("normalized_duration")) {
            tr.normalized_duration = true;
            if (!get_float(t, "normalized_duration", at, tr.duration)) return false;
        } else if (!get_float(t, "duration", at, tr.duration)) {
            return false;
        }
        if (tr.duration < 0.0f) return fail(at + ".duration", "must not be negative");
        if (tr.exit_time < 0.0f) return fail(at + ".exit_time", "must not be negative");
        // Without a condition or an exit time the transition would fire every frame.
        if (tr.conditions.empty() && !tr.has_exit_time) return fail(at, "needs a condition or an exit time");
        // An any-state transition has no single source state whose time an exit time could refer
        // to. Since the check above demands a condition or an exit time, such a transition ends up
        // with at least one condition.
        if (from < 0 && tr.has_exit_time) return fail(at, "an any-state transition cannot have an exit time");
        // The layer owns the transition, while the state or the any-state list holds its index,
        // which stays valid as the vector grows. Indices are appended in file order.
        const int index = static_cast<int>(layer.transitions.size());
        layer.transitions.push_back(std::move(tr));
        if (from < 0) {
            layer.any_state.push_back(index);
        } else {
            layer.states[static_cast<std::size_t>(from)].transitions.push_back(index);
        }
        return true;
    }

    // Reads in two passes: first the states, so that every name is known, then the default state
    // and the transitions that refer to them. The finished layer is moved into `out` at the end.
    bool read_layer(const json& l, const std::string& at, std::size_t index) {
        if (!l.is_object()) return fail(at, "expected a layer object");
        if (!only_keys(l, at,
                       {"name", "weight", "blending", "mask", "ik_pass", "default_state", "states",
                        "any_state_transitions"})) {
            return false;
        }
        AnimatorLayer layer;
        layer.name = index == 0 ? "Base Layer" : "Layer " + std::to_string(index);
        layer.ik_pass = index == 0;
        std::string blending = "override", default_state;
        if (!get_string(l, "name", at, layer.name, false) || !get_float(l, "weight", at, layer.weight) ||
            !get_string(l, "blending", at, blending, false) || !get_bool(l, "ik_pass", at, layer.ik_pass) ||
            !get_string(l, "default_state", at, default_state, false)) {
            return false;
        }
        // Comes after the field has been read, so a malformed "weight" on the base layer is still
        // an error although a valid one has no effect.
        if (index == 0) layer.weight = 1.0f; // the base layer always plays fully
        if (blending == "additive") {
            layer.additive = true;
        } else if (blending != "override") {
            return fail(at + ".blending", "expected \"override\" or \"additive\"");
        }
        pending.clear();
        machines.clear();
        auto states = l.find("states");
        if (states == l.end()) return fail(at, "needs \"states\"");
        if (!read_states(*states, at + ".states", "", layer)) return false;
        if (layer.states.empty()) return fail(at + ".states", "a layer needs at least one state");
        // The default state is looked up from the top level and may name a sub-state machine,
        // which stands for that machine's own default. Without the field, layer.default_state
        // keeps its initial value.
        if (!default_state.empty() &&
            !resolve_state(layer, "", default_state, at + ".default_state", layer.default_state)) {
            return false;
        }
        for (const Pending& p : pending) {
            if (!p.transitions) continue;
            if (!p.transitions->is_array()) return fail(p.where + ".transitions", "expected a list");
            for (std::size_t i = 0; i < p.transitions->size(); ++i) {
                if (!read_transition((*p.transitions)[i], p.where + ".transitions[" + std::to_string(i) + "]",
                                     layer, p.machine, p.state)) {
                    return false;
                }
            }
        }
        if (auto any = l.find("any_state_transitions"); any != l.end()) {
            if (!any->is_array()) return fail(at + ".any_state_transitions", "expected a list");
            for (std::size_t i = 0; i < any->size(); ++i) {
                if (!read_transition((*any)[i], at + ".any_state_transitions[" + std::to_string(i) + "]",
                                     layer, "", -1)) {
                    return false;
                }
            }
        }
        if (auto m = l.find("mask"); m != l.end()) {
            if (!m->is_array()) return fail(at + ".mask", "expected a list of joint names");
            layer.mask.assign(1, 0); // filled once the joint table is known; a marker for now
            std::vector<std::string> names;
            for (const json& n : *m) {
                if (!n.is_string()) return fail(at + ".mask", "expected joint names");
                names.push_back(n.get<std::string>());
            }
            // Kept by layer index because the joint table needs the clips of the later layers too.
            // The index is valid by the time build_joints runs: a layer that fails stops the whole
            // load, so out.layers has no gaps.
            masks.push_back({index, std::move(names)});
        }
        out.layers.push_back(std::move(layer));
        return true;
    }
    // Gathers the masks of all layers, so unlike `pending` and `machines` it must not be cleared
    // between layers.
    std::vector<std::pair<std::size_t, std::vector<std::string>>> masks;

    // Gives the joints of all clips one shared numbering, in the order they are first met. With
    // tracks hips, spine in clip 0 and spine, head in clip 1, the table is hips, spine, head and
    // clip_joints becomes {0, 1} and {1, 2}. It has to run after the last layer, because states
    // can still add clips by path.
    void build_joints() {
        auto joints = std::make_shared<std::vector<std::string>>();
        out.clip_joints.resize(out.clips.size());
        for (std::size_t c = 0; c < out.clips.size(); ++c) {
            for (const JointTrack& t : out.clips[c]->tracks) {
                auto it = std::find(joints->begin(), joints->end(), t.joint);
                // insert may reallocate, but it returns an iterator into the new storage, and
                // begin() is fetched again on the next line, so the difference is the right index
                // in both cases.
                if (it == joints->end()) it = joints->insert(joints->end(), t.joint);
                out.clip_joints[c].push_back(static_cast<int>(it - joints->begin()));
            }
        }
        for (auto& [layer, names] : masks) {
            std::vector<std::uint8_t>& mask = out.layers[layer].mask;
            // Replaces the one-element marker with one flag per joint. In a table of hips, spine,
            // head, a mask that names spine becomes 0, 1, 0.
            mask.assign(joints->size(), 0);
            // A masked joint that no clip animates has nothing to blend; it is simply not listed.
            for (const std::string& n : names) {
                auto it = std::find(joints->begin(), joints->end(), n);
                if (it != joints->end()) mask[static_cast<std::size_t>(it - joints->begin())] = 1;
            }
        }
        out.joints = std::move(joints);
    }
};

} // namespace

// Takes the first state in list order that matches in any of the accepted forms, or -1. Unlike
// resolve_state, it does not reject a short name shared by several states.
int AnimatorLayer::find_state(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (state_name_matches(*this, states[i], name)) return static_cast<int>(i);
    }
    return -1;
}

bool state_name_matches(const AnimatorLayer& layer, const AnimatorState& state, std::string_view query) {
    if (query == state.path || query == state.short_name) return true;
    // Recognises "layer.path" without building a string. The length is compared first, which keeps
    // the index of the dot in range: for "Base Layer" and "Locomotion.Walk" the query must have 10
    // + 1 + 15 = 26 characters, with the dot at index 10.
    return query.size() == layer.name.size() + 1 + state.path.size() && query.starts_with(layer.name) &&
           query[layer.name.size()] == '.' && query.ends_with(state.path);
}

// A linear search by exact name. It also serves the reader while the list is still being filled,
// when it sees just the parameters added so far.
int AnimatorController::parameter_index(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Layer names are not checked for duplicates when a file is read, so with two equal names the one
// with the lower index is found.
int AnimatorController::layer_index(std::string_view name) const {
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::load_asset(const std::filesystem::path& path,
                                                                   std::string& error) {
    json j;
    std::string why;
    if (!JsonReader::read_file(path, j, why)) {
        // The path is added here because from_json, which adds it to its own messages, is not
        // reached when the file cannot be read.
        error = path.string() + ": " + why;
        return nullptr;
    }
    return from_json(j, path.string(), error);
}

std::shared_ptr<AnimatorController> AnimatorController::from_json(const json& j, const std::string& where,
                                                                  std::string& error) {
    auto controller = std::make_shared<AnimatorController>();
    // The reader writes straight into the new controller. On an error the half-filled object is
    // dropped with its shared_ptr, so the caller gets a complete controller or null.
    Reader r{error, *controller, {}};
    // Puts the file in front of the position found by the reader, as in "anim/hero.json:
    // layers[0].states[2].speed: expected a number". It must run once per failure, after the
    // message has been set.
    auto located = [&] {
        error = where + ": " + error;
        return nullptr;
    };
    if (!j.is_object()) {
        r.fail("controller", "expected an object");
        return located();
    }
    if (!r.only_keys(j, "controller", {"parameters", "clips", "layers"})) return located();
    // Parameters, clips and layers are read in this order whatever their order in the file,
    // because each step looks up names from the ones before. The first two may be missing; a name
    // that refers to them then fails as unknown.
    if (auto p = j.find("parameters"); p != j.end() && !r.read_parameters(*p)) return located();
    if (auto c = j.find("clips"); c != j.end() && !r.read_clips(*c)) return located();
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty()) {
        r.fail("layers", "a controller needs at least one layer");
        return located();
    }
    for (std::size_t i = 0; i < layers->size(); ++i) {
        if (!r.read_layer((*layers)[i], "layers[" + std::to_string(i) + "]", i)) return located();
    }
    r.build_joints();
    return controller;
}
