// An on-screen button that calls a hero operation by name.
#include "hero/PlayerActionButton.h"

#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

// An inactive or disabled button refuses before the hero is looked up, and taps and finger presses
// both come through here, so they obey the same rule.
bool PlayerActionButton::Press() {
    if (!is_active_and_enabled()) return false;
    GameObject* hero = scene().find_with_tag("Player");
    return hero && hero->send_message(method);
}

void PlayerActionButton::on_pointer_down(const PointerEvent& /*event*/) {
    Press();
}

void PlayerActionButton::check_method(const PlayerActionButton& b, const LoadContext& ctx) {
    if (b.method.empty()) return; // nothing bound yet: the button does nothing
    LoadContext at = ctx;
    at.field = "PlayerActionButton.method";
    // Null in a template, without a scene, or when no object is tagged "Player"; the name then
    // only has to exist on some registered component type.
    const GameObject* hero = ctx.scene && !ctx.in_template ? ctx.scene->find_with_tag("Player") : nullptr;
    if (hero) {
        if (!hero->has_method(b.method))
            at.problem("the hero '" + hero->path() + "' has no method \"" + b.method + "\"");
    } else if (!TypeRegistry::any_type_has_method(b.method)) {
        at.problem("no component type has a method \"" + b.method + "\"");
    }
}
