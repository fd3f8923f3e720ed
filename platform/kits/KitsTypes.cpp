#include "platform/kits/KitsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/kits/FollowCamera.h"
#include "platform/kits/FreeLookCam.h"
#include "platform/kits/LoadingBar.h"
#include "platform/kits/Minimap.h"
#include "platform/kits/MinimapMarker.h"

void register_kits_camera_types() {
    TypeRegistry::add<FreeLookCam>();
    TypeRegistry::add<FollowCamera>();
    TypeRegistry::add<MinimapMarker>();
    TypeRegistry::add<Minimap>();
    TypeRegistry::add<LoadingBar>();
}
