// Registers the engine's own component types (sandbox helpers, physics, animation, rendering,
// UI, audio, kits), so that scene files can name them.
#pragma once

void register_platform_types();
/// Every static of the engine (the core's, input, physics layers, preferences, ad networks,
/// debug lines) registered with StaticRegistry, so that reset_all() restores a fresh process's
/// engine state. Called by register_platform_types().
void register_platform_statics();

/// Names the engine's statics (the random source, the time scale) in the StaticRegistry (part of
/// register_platform_types).
void register_engine_statics();
