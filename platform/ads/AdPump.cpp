/*
 * Pumps the networks at frame end with time that ignores scaling.
 */
#include "platform/ads/AdPump.h"

#include "platform/ads/AdNetworks.h"
#include "platform/core/Time.h"

void AdPump::end_frame(Scene& /*scene*/) {
    AdNetworks::pump(Time::unscaled_delta_time());
}
