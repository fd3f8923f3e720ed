// Registration of the physics component types (colliders, bodies, joints) with the type registry.
#pragma once

void register_physics_types();
/// The physics statics (the layer collision matrix) and the core's, for StaticRegistry::reset_all().
void register_physics_statics();
