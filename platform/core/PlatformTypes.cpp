/*
 * Supplies a registration entry point; calling it has no effect.
 */
#include "platform/core/PlatformTypes.h"

#include "platform/core/TypeRegistry.h"

void register_platform_types() {
}
