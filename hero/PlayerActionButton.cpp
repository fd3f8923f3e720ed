// An on-screen button that calls a hero operation by name.
#include "hero/PlayerActionButton.h"

#include "platform/core/Scene.h"

bool PlayerActionButton::Press() {
    if (!is_active_and_enabled()) return false;
    GameObject* hero = scene().find_with_tag("Player");
    return hero && hero->send_message(method);
}

void PlayerActionButton::on_pointer_down(const PointerEvent& /*event*/) {
    Press();
}
