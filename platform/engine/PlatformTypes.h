// Registers the engine's own component types (sandbox helpers, physics, animation, rendering,
// UI, audio, kits), so that scene files can name them.
#pragma once

void register_platform_types();

/// Names the engine's statics (the random source, the time scale) in the StaticRegistry (part of
/// register_platform_types).
void register_engine_statics();
