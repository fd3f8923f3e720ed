/*
 * Resolves the other side of a contact to one object; without a rigidbody, collider must be set.
 */
#include "platform/physics/Collision.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

GameObject& Collision::game_object() const {
    return rigidbody ? rigidbody->game_object() : collider->game_object();
}

Transform& Collision::transform() const {
    return game_object().transform();
}
