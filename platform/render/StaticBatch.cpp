/*
 * Lists the batch in the scene's RenderWorld while enabled, and raises static_version whenever the
 * batch is enabled, disabled or marked changed.
 */
#include "platform/render/StaticBatch.h"

#include "platform/core/Scene.h"
#include "platform/render/RenderWorld.h"

void StaticBatch::mark_changed() {
    ++changes_;
    if (RenderWorld* w = scene().find_extension<RenderWorld>()) ++w->static_version;
}

void StaticBatch::on_enable() {
    RenderWorld& w = scene().extension<RenderWorld>();
    RenderWorld::add_to(w.static_batches, this);
    ++w.static_version;
}

void StaticBatch::on_disable() {
    // With no RenderWorld there is no list to leave.
    if (RenderWorld* w = scene().find_extension<RenderWorld>()) {
        RenderWorld::remove_from(w->static_batches, this);
        ++w->static_version;
    }
}
