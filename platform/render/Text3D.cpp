/*
 * Keeps the label in the RenderWorld's texts list from the time it is enabled until it is
 * disabled.
 */
#include "platform/render/Text3D.h"

#include "platform/core/Scene.h"
#include "platform/render/RenderWorld.h"

void Text3D::on_enable() {
    RenderWorld::add_to(scene().extension<RenderWorld>().texts, this);
}

void Text3D::on_disable() {
    if (RenderWorld* w = scene().find_extension<RenderWorld>()) RenderWorld::remove_from(w->texts, this);
}
