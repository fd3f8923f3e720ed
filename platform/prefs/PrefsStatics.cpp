/*
 * Registers the core statics, then a reset that swaps in an empty in-memory store.
 */
#include "platform/prefs/PrefsStatics.h"

#include "platform/core/CoreStatics.h"
#include "platform/core/StaticRegistry.h"
#include "platform/prefs/Prefs.h"

void register_prefs_statics() {
    register_core_statics();
    StaticRegistry::add_reset("Prefs", [] { Prefs::reset(); });
}
