/*
 * Puts the renderer's component types into the TypeRegistry and the hook that empties its debug
 * lines into the StaticRegistry, through two calls that do not depend on each other.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/CoreStatics.h"
#include "platform/core/StaticRegistry.h"
#include "platform/render/DebugDraw.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/FixedPose.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PointLight.h"
#include "platform/render/StaticBatch.h"
#include "platform/render/Text3D.h"

void register_render_types() {
    TypeRegistry::add<Camera>();
    TypeRegistry::add<MeshRenderer>();
    TypeRegistry::add<Model>();
    TypeRegistry::add<FixedPose>();
    TypeRegistry::add<PointLight>();
    TypeRegistry::add<DirectionalLight>();
    TypeRegistry::add<ParticleSystem>();
    TypeRegistry::add<Text3D>();
    TypeRegistry::add<StaticBatch>();
}

void register_render_statics() {
    register_core_statics();
    // DebugDraw is reached through static calls and belongs to no scene, so its lines outlive a
    // scene unless this hook drops them at a reset.
    StaticRegistry::add_reset("DebugDraw", [] { DebugDraw::clear(); });
}
