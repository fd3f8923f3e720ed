// Registers the camera and map kit's component types (follow rigs, minimap) for scene files.
#pragma once

void register_kits_camera_types();
