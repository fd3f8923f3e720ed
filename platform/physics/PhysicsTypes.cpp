#include "platform/physics/PhysicsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

void register_physics_types() {
    TypeRegistry::add<Rigidbody>();
    TypeRegistry::add<BoxCollider>();
    TypeRegistry::add<SphereCollider>();
    TypeRegistry::add<CapsuleCollider>();
    TypeRegistry::add<MeshCollider>();
    TypeRegistry::add<CharacterJoint>();
    TypeRegistry::add<HingeJoint>();
}
