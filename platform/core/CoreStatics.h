// The object model's own static state (scene list and running scene, template store, asset
// cache, game time, the random source, settings, app services, the log's recent lines),
// registered once with StaticRegistry so that reset_all() puts all of it back.
#pragma once

void register_core_statics();
