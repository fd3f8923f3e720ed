#include "platform/kits/KitsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/kits/FollowCamera.h"
#include "platform/kits/FreeLookCam.h"
#include "platform/kits/Launcher.h"
#include "platform/kits/LoadingBar.h"
#include "platform/kits/Minimap.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/kits/Projectile.h"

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
