/*
 * Looks up the target's HeroForm on each call and relays its answer.
 */
#include "enemies/TargetForm.h"

#include "enemies/HeroForm.h"
#include "platform/core/Component.h"

TargetForm target_form(const GameObject& target) {
    const HeroForm* form = target.get_component<HeroForm>();
    // A null form yields None, so callers need no check.
    return form ? form->target_form() : TargetForm::None;
}
