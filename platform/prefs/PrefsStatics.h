// The preference store's static (the open store) and the core's, registered with StaticRegistry
// so that reset_all() closes it.
#pragma once

void register_prefs_statics();
