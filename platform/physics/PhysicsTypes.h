// Registration of the physics component types (colliders, bodies, joints) with the type registry.
#pragma once

void register_physics_types();
