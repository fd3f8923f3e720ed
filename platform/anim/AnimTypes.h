// Registration of the animation subsystem's component types.
#pragma once

/// Registers Animator with the type registry (scene files, cloning).
void register_anim_types();
