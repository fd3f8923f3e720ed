/*
 * Adds the kits' component types to TypeRegistry in five separate groups, so a caller can register
 * one kit without the others; nothing is registered until the matching function is called. A
 * component added to a kit needs both its header included here and an add call in its group.
 */
#include "platform/kits/KitsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/kits/Breakable.h"
#include "platform/kits/CarController.h"
#include "platform/kits/CarControls.h"
#include "platform/kits/ExplosionEffect.h"
#include "platform/kits/FollowCamera.h"
#include "platform/kits/FreeLookCam.h"
#include "platform/kits/Launcher.h"
#include "platform/kits/LoadingBar.h"
#include "platform/kits/Minimap.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/kits/Projectile.h"
#include "platform/kits/RagdollGetUp.h"
#include "platform/kits/SimpleCar.h"
#include "platform/kits/TrafficDriver.h"
#include "platform/kits/TrafficSpawner.h"
#include "platform/kits/TrafficWaypoint.h"

void register_kits_camera_types() {
    TypeRegistry::add<FreeLookCam>();
    TypeRegistry::add<FollowCamera>();
    TypeRegistry::add<MinimapMarker>();
    TypeRegistry::add<Minimap>();
    TypeRegistry::add<LoadingBar>();
}

void register_kits_weapon_types() {
    TypeRegistry::add<Launcher>();
    TypeRegistry::add<Projectile>();
}

// One call covers both the lane traffic and the raycast car with its controls; neither can be
// registered alone through these functions.
void register_kits_vehicle_types() {
    TypeRegistry::add<TrafficWaypoint>();
    TypeRegistry::add<TrafficDriver>();
    TypeRegistry::add<SimpleCar>();
    TypeRegistry::add<TrafficSpawner>();
    TypeRegistry::add<CarController>();
    TypeRegistry::add<CarControls>();
}

void register_kits_effect_types() {
    TypeRegistry::add<ExplosionEffect>();
    TypeRegistry::add<Breakable>();
}

void register_kits_ragdoll_types() {
    TypeRegistry::add<RagdollGetUp>();
}
