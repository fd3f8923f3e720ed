#include "platform/nav/NavMeshSurface.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMesh.h"

bool NavMeshSurface::build() {
    return scene().extension<NavMesh>().build(settings, static_cast<std::uint32_t>(layer_mask));
}

void NavMeshSurface::start() {
    // Geometry the grid limits refuse is a content problem of this scene, reported like a load
    // problem; a scene with nothing walkable only warns.
    NavMesh& mesh = scene().extension<NavMesh>();
    if (!build() && !mesh.refusal().empty())
        SceneManager::report_content_problem(
            LoadProblem{scene().file(), game_object().path(), "NavMeshSurface", mesh.refusal()});
}
