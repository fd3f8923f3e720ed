/*
 * Registers the core statics first, then adds the reset of the virtual input state.
 */
#include "platform/input/InputStatics.h"

#include "platform/core/CoreStatics.h"
#include "platform/core/StaticRegistry.h"
#include "platform/input/VirtualInput.h"

void register_input_statics() {
    register_core_statics();
    StaticRegistry::add_reset("VirtualInput", [] { VirtualInput::reset(); });
}
