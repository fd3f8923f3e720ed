#include "platform/render/RenderWorld.h"

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Model.h"

namespace {
bool draws_before(const Camera* a, const Camera* b) {
    if (a->renders_to_texture() != b->renders_to_texture()) return a->renders_to_texture();
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->enable_order() < b->enable_order();
}
} // namespace

std::vector<Camera*> RenderWorld::cameras_in_order() const {
    std::vector<Camera*> out;
    cameras_in_order(out);
    return out;
}

void RenderWorld::cameras_in_order(std::vector<Camera*>& out) const {
    out.assign(cameras.begin(), cameras.end());
    std::sort(out.begin(), out.end(), draws_before); // enable order makes the order total
}

Camera* RenderWorld::main_camera() const {
    Camera* tagged = nullptr;
    Camera* last_screen = nullptr;
    for (Camera* c : cameras) {
        if (c->renders_to_texture()) continue;
        if (c->compare_tag("MainCamera") && (!tagged || draws_before(c, tagged))) tagged = c;
        if (!last_screen || draws_before(last_screen, c)) last_screen = c;
    }
    return tagged ? tagged : last_screen;
}

void RenderWorld::animate(Scene&, float) {
    // The copy keeps the list's own room, so a new most of posed models grows it only when
    // the list itself grew.
    if (posing_.capacity() < models.capacity()) posing_.reserve(models.capacity());
    posing_.assign(models.begin(), models.end());
    for (Model* m : posing_) {
        Scene::guarded(*m, "apply_pose", [&] { m->apply_pose(); });
    }
}
