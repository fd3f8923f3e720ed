/*
 * Body parts start kinematic so the Animator can pose them; a space press hands them to physics.
 */
#include "damage/RagdollScript.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/Rigidbody.h"

void RagdollScript::SetKinematic(bool newValue) {
    for (Rigidbody* b : game_object().get_components_in_children<Rigidbody>(true))
        b->set_is_kinematic(newValue);
}

void RagdollScript::start() {
    SetKinematic(true);
}

void RagdollScript::update() {
    if (!VirtualInput::key_down("space")) return;
    SetKinematic(false);
    // Left enabled, the Animator would go on posing the bones against the fall.
    if (Animator* a = get_component<Animator>()) a->set_enabled(false);
}
