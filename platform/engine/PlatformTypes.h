// Registers the engine's own component types (sandbox helpers, physics, animation, rendering,
// UI, audio, kits), so that scene files can name them.
#pragma once

void register_platform_types();
