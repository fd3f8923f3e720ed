/*
 * Finds the hit's transform through its collider, null without one.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/physics/Collider.h"

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}
