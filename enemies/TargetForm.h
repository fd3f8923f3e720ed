// What an enemy makes of its target: a living form of the hero it may fire at, and which form,
// as the form itself tells (HeroForm).
#pragma once

#include "platform/core/GameObject.h"

enum class TargetForm {
    None,   // carries no hero form, or the form carried is dead: nothing to fire at
    Hero,   // the hero's main form, alive
    Dragon, // the dragon form, alive (aimed at without the aim offset)
};

TargetForm target_form(const GameObject& target);
