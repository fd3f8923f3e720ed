/*
 * Enters each enabled part in the scene's RenderWorld mesh list and takes it out again when
 * disabled, raising version counters with each change.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Scene.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/StaticBatch.h"

#include <glm/gtc/matrix_transform.hpp>

Mat4 MeshRenderer::part_matrix() const {
    // The scale acts first, so size never stretches offset; both still pass through the object's
    // own scale.
    return glm::scale(glm::translate(transform().local_to_world(), offset), size);
}

void MeshRenderer::on_enable() {
    RenderWorld& w = scene().extension<RenderWorld>();
    RenderWorld::add_to(w.meshes, this);
    ++w.mesh_version;
    if (game_object().get_component_in_parent<StaticBatch>(true)) ++w.static_version;
}

void MeshRenderer::on_disable() {
    if (RenderWorld* w = scene().find_extension<RenderWorld>()) {
        RenderWorld::remove_from(w->meshes, this);
        ++w->mesh_version;
        if (game_object().get_component_in_parent<StaticBatch>(true)) ++w->static_version;
    }
}
