/*
 * Enters the physics components in the type registry, and the layer collision matrix's reset in
 * the static registry.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/CoreStatics.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

// Lists concrete components only; Joint is abstract and has no entry.
void register_physics_types() {
    TypeRegistry::add<Rigidbody>();
    TypeRegistry::add<BoxCollider>();
    TypeRegistry::add<SphereCollider>();
    TypeRegistry::add<CapsuleCollider>();
    TypeRegistry::add<MeshCollider>();
    TypeRegistry::add<CharacterJoint>();
    TypeRegistry::add<HingeJoint>();
}

void register_physics_statics() {
    register_core_statics();
    // Handed over as a callback, so that StaticRegistry::reset_all() can restore the matrix along
    // with the core statics.
    StaticRegistry::add_reset("CollisionMatrix", [] { CollisionMatrix::reset(); });
}
