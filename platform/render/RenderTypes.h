// Registers the renderer's component types for scene files and cloning.
#pragma once

void register_render_types();
