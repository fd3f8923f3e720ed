/*
 * Makes the surface and agent behaviours known to TypeRegistry, surface first.
 */
#include "platform/nav/NavTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"

void register_nav_types() {
    TypeRegistry::add<NavMeshSurface>();
    TypeRegistry::add<NavMeshAgent>();
}
