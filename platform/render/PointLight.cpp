/*
 * Lists the light in the scene's RenderWorld while it is enabled; disabling does nothing where no
 * RenderWorld exists.
 */
#include "platform/render/PointLight.h"

#include "platform/core/Scene.h"
#include "platform/render/RenderWorld.h"

void PointLight::on_enable() {
    RenderWorld::add_to(scene().extension<RenderWorld>().point_lights, this);
}

void PointLight::on_disable() {
    if (RenderWorld* w = scene().find_extension<RenderWorld>())
        RenderWorld::remove_from(w->point_lights, this);
}
