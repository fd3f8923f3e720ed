// What the engine knows of one component type: its name, factory, fields and methods by name.
#pragma once

#include "platform/core/MethodArg.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Component;
class LoadContext;
class CloneMap;

/// The every-frame style hooks whose dispatch lists the scene keeps.
enum HookBit : std::uint32_t {
    k_hook_update = 1u << 0,
    k_hook_fixed_update = 1u << 1,
    k_hook_late_update = 1u << 2,
};

struct FieldInfo {
    std::string name;
    /// Human-readable kind for reports ("float", "ref GameObject", "list of int", ...).
    std::string kind;
    /// Reads the JSON value into the component; reports problems through the context.
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
    /// Copies the value from one component to another of the same type, remapping references.
    std::function<void(const Component&, Component&, const CloneMap&)> copy;
    /// The current value as the JSON a scene file would hold (references as object paths).
    std::function<nlohmann::json(const Component&)> write;
    /// Reads a value into a fresh value of the field's type and writes that back: the value as
    /// the field would hold it (for comparing a script's expectation with the field).
    std::function<nlohmann::json(const nlohmann::json&, LoadContext&)> normalise;
};

enum class ArgKind { None, Float, Int, Bool, String, Object };

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const MethodArg&)> call;
};

/// A load-time check of one component's names (methods bound by name, animation events...):
/// reports through the context, which holds the object path and the scene being loaded.
using NameCheck = std::function<void(const Component&, const LoadContext&)>;

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, MethodInfo, std::less<>> methods;
    /// Run on every component of this type read from a scene or template file, once all of the
    /// file's objects and fields exist.
    std::vector<NameCheck> checks;
    /// Hooks found not to be overridden by this type (learned on first dispatch), so the
    /// scene skips them.
    std::uint32_t skipped_hooks = 0;
    /// Registration order, for deterministic listings.
    int order = 0;
    /// Execution order within one moment (wake, start, every-frame hooks): lower runs first;
    /// components of equal order run in creation order. 0 unless the registration sets it.
    int execution_order = 0;
    /// Set for display-only widgets added over the game (a level's results card, the difficulty
    /// buttons): StateChecksum skips the objects that carry one and their children, so the
    /// checksums of a run compare with those of a build without those widgets.
    bool outside_checksum = false;

    const FieldInfo* field(std::string_view field_name) const;
    const MethodInfo* method(std::string_view method_name) const;
};
