// The game's marker components in one table: types that the scenes carry as marks only, with no
// fields and no behaviour (the loader must know their names).
#pragma once

#include "platform/core/Marker.h"

/// Next to the damage components of some objects.
using HealthManager = Marker<"HealthManager">;
/// On explosion objects.
using MyExplosiononPlayer = Marker<"MyExplosiononPlayer">;
using Rhinoreactive = Marker<"Rhinoreactive">;
using TempExlosionDemo = Marker<"TempExlosionDemo">;
/// On the pedestrians' ragdoll doubles.
using PedstrianRagController = Marker<"PedstrianRagController">;
