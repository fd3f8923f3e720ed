// A test aid that ends the hero on a button or key.
#include "hero/HeroTestAid.h"

#include "hero/MyThirdPersonCharacter.h"
#include "platform/core/Scene.h"
#include "platform/input/VirtualInput.h"

// Polls a button and a key each update and ends the tagged hero through its motor, at most once
// because die() sets the dead flag tested here.
bool HeroTestAid::KillHero() {
    GameObject* hero = scene().find_with_tag("Player");
    MyThirdPersonCharacter* motor = hero ? hero->get_component<MyThirdPersonCharacter>() : nullptr;
    if (!motor || motor->dead) return false;
    motor->die();
    return true;
}

void HeroTestAid::update() {
    // An empty name switches that input off without querying it.
    const bool by_button = !button_name.empty() && VirtualInput::button_down(button_name);
    const bool by_key = !key.empty() && VirtualInput::key_down(key);
    if (by_button || by_key) KillHero();
}
