// Registration of the animation subsystem's component types.
#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animator.h"
#include "platform/core/TypeRegistry.h"

void register_anim_types() {
    TypeRegistry::add<Animator>();
}
