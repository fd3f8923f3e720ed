#include "platform/engine/PlatformTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/engine/Spinner.h"
#include "platform/engine/TemplateSpawner.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"

void register_platform_types() {
    TypeRegistry::add<Spinner>();
    TypeRegistry::add<TemplateSpawner>();
    register_anim_types();
    register_physics_types();
    register_nav_types();
}
