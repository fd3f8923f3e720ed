#include "platform/nav/NavMeshSurface.h"

#include "platform/core/Scene.h"
#include "platform/nav/NavMesh.h"

bool NavMeshSurface::build() {
    return scene().extension<NavMesh>().build(settings, static_cast<std::uint32_t>(layer_mask));
}

void NavMeshSurface::start() {
    build();
}
