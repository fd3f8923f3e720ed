/*
 * Registers the UI statics, then a named reset that drops both networks.
 */
#include "platform/ads/AdStatics.h"

#include "platform/ads/AdNetworks.h"
#include "platform/core/StaticRegistry.h"
#include "platform/ui/UiTypes.h"

void register_ad_statics() {
    register_ui_statics();
    StaticRegistry::add_reset("AdNetworks", [] { AdNetworks::reset(); });
}
