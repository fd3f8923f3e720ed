#include "platform/engine/PlatformTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/ads/AdNetworks.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/CoreStatics.h"
#include "platform/core/StaticRegistry.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/DebugDraw.h"
#include "platform/core/TypeRegistry.h"
#include "platform/kits/KitsTypes.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/engine/Spinner.h"
#include "platform/engine/TemplateSpawner.h"
#include "platform/ui/UiTypes.h"

void register_platform_types() {
    TypeRegistry::add<Spinner>();
    TypeRegistry::add<TemplateSpawner>();
    register_anim_types();
    register_audio_types();
    register_ui_types();
    register_physics_types();
    register_nav_types();
    register_render_types();
    register_kits_camera_types();
    register_platform_statics();
}

void register_platform_statics() {
    register_core_statics();
    StaticRegistry::add_reset("AdNetworks", [] { AdNetworks::reset(); });
    StaticRegistry::add_reset("Prefs", [] { Prefs::reset(); });
    StaticRegistry::add_reset("VirtualInput", [] { VirtualInput::reset(); });
    StaticRegistry::add_reset("CollisionMatrix", [] { CollisionMatrix::reset(); });
    StaticRegistry::add_reset("DebugDraw", [] { DebugDraw::clear(); });
}
