// Registers the renderer's component types for scene files and cloning.
#pragma once

void register_render_types();
/// The renderer's statics (debug lines) and the core's, for StaticRegistry::reset_all().
void register_render_statics();
