// What a component type needs of the content around it, checked by the scene checker on every
// component of that type in every scene and template: the components its object must carry, the
// animator parameters and states its code names, the fields that must be set, the input names it
// reads and the methods it calls later by name. One line per type in component_rules().
#pragma once

#include "platform/anim/AnimatorController.h"

#include <string>
#include <vector>

struct ComponentRule {
    struct Parameter {
        std::string name;
        ParameterType type;
    };
    struct State {
        int layer; // 0 is the base layer
        std::string name;
    };
    /// A field referring to an object (or component) whose object must carry these components.
    struct Carries {
        std::string field;
        std::vector<std::string> types;
    };

    /// The component type the rule is for.
    std::string type;
    /// Component types its own object must carry.
    std::vector<std::string> with;
    /// Parameters and states of the animator controller on its own object (the object must then
    /// carry an Animator with a controller).
    std::vector<Parameter> parameters;
    std::vector<State> states;
    /// Fields that must be set: a reference, an asset, a name or a list with every entry set.
    std::vector<std::string> set_fields;
    /// Switches that must be on as the content sets them (what the code expects at the start).
    std::vector<std::string> true_fields;
    /// Reference fields whose object must carry components.
    std::vector<Carries> carries;
    /// Buttons and axes read through the joystick kit: each must be bound in the settings' key map.
    std::vector<std::string> buttons;
    std::vector<std::string> axes;
    /// Components a scene holding this one must hold exactly once: the single instances its code
    /// reaches through a static reference (not checked in templates, which are not scenes).
    std::vector<std::string> scene_needs;
    /// Methods the component calls on itself later by name (delayed and repeating calls): each
    /// must be registered on the type, or the call finds nothing to run.
    std::vector<std::string> delayed_calls;
};

/// Every rule, sorted by type name.
const std::vector<ComponentRule>& component_rules();
