#include "platform/engine/PlatformTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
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
    register_kits_weapon_types();
}
