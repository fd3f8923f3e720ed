// The ad networks (installed networks and every ad they hold) and the statics of what they draw
// through (input, UI), registered with StaticRegistry so that reset_all() drops them.
#pragma once

void register_ad_statics();
