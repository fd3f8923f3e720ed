// Looking inside the running scene by the names scene files use: objects by path, components by
// registered type name, fields as JSON. Serves scripted play (set, expect-field, dump) and the
// state checksum.
#pragma once

#include "platform/core/MethodArg.h"
#include "platform/core/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

class Component;
class GameObject;
class Scene;

class SceneInspector {
  public:
    /// An object by path from a root ("Canvas/Dialogs/Pause") or by name, active or not (an active
    /// one is preferred when several share a name). Objects being destroyed are not found.
    static GameObject* find_object(const Scene& scene, std::string_view path);
    /// The first live component of the object whose registered type name is `type`.
    static Component* find_component(const GameObject& object, std::string_view type);

    /// One object as the dump shows it: path, active, tag, layer, world position and rotation,
    /// and every component with its registered fields.
    static nlohmann::json object_state(const GameObject& object);
    /// Every object of the scene in creation order.
    static nlohmann::json scene_state(const Scene& scene);

    /// Turns a script word into the JSON a scene file would hold for a field of this kind:
    /// numbers, bools, strings, vectors "x,y,z", references and templates by name or path, or a
    /// JSON literal ([...] or {...}) for lists and structures. False with `error` when the word
    /// cannot be a value of that kind.
    static bool field_value(const FieldInfo& field, const std::string& text, nlohmann::json& out,
                            std::string& error);
    /// Checks that a script word fits a method's argument (`Object` paths are resolved later).
    static bool check_argument(ArgKind kind, const std::string& text, std::string& error);
    /// The argument for a method call; false with `error` when an object path does not resolve.
    static bool method_argument(ArgKind kind, const std::string& text, const Scene& scene, MethodArg& out,
                                std::string& error);
    /// Reads a static's value from a script word: a number, true/false, null, or else a string.
    static nlohmann::json plain_value(const std::string& text);

    /// Writes `value` into the component's field as scene loading would; references resolve to
    /// objects of `scene` by path. False with the reader's complaint in `error`.
    static bool write_field(Component& c, const FieldInfo& field, const nlohmann::json& value,
                            const Scene& scene, std::string& error);
    /// The value as the field itself would hold it (so that "0,-90,0" compares equal to the
    /// rotation it gives, and "Hero" to the hero's full path). False with `error` when the value
    /// does not fit the field or a reference does not resolve.
    static bool normalise(const FieldInfo& field, const nlohmann::json& value, const Scene& scene,
                          nlohmann::json& out, std::string& error);
    /// Deep equality, where numbers may differ by `tolerance` (a negative tolerance: integers
    /// exactly, other numbers within a relative 1e-5).
    static bool same_value(const nlohmann::json& a, const nlohmann::json& b, double tolerance);
};
