// What an enemy makes of its target: a living form of the hero it may fire at, and which form,
// read from the form's own `dead` flag. The one place that knows the hero's forms.
#pragma once

#include "hero/DragonController.h"
#include "hero/MyThirdPersonCharacter.h"
#include "platform/core/GameObject.h"

enum class TargetForm {
    None,   // carries no hero form, or the form carried is dead: nothing to fire at
    Hero,   // the hero's main form, alive
    Dragon, // the dragon form, alive (aimed at without the aim offset)
};

inline TargetForm target_form(const GameObject& target) {
    if (const MyThirdPersonCharacter* hero = target.get_component<MyThirdPersonCharacter>())
        return hero->dead ? TargetForm::None : TargetForm::Hero;
    if (const DragonController* dragon = target.get_component<DragonController>())
        return dragon->dead ? TargetForm::None : TargetForm::Dragon;
    return TargetForm::None;
}
