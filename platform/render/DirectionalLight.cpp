/*
 * Keeps the scene's RenderWorld list of directional lights in step with enabling and disabling;
 * removal is skipped when the scene has no RenderWorld.
 */
#include "platform/render/DirectionalLight.h"

#include "platform/core/Scene.h"
#include "platform/render/RenderWorld.h"

void DirectionalLight::on_enable() {
    RenderWorld::add_to(scene().extension<RenderWorld>().directional_lights, this);
}

void DirectionalLight::on_disable() {
    if (RenderWorld* w = scene().find_extension<RenderWorld>())
        RenderWorld::remove_from(w->directional_lights, this);
}
