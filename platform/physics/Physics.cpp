/*
 * Looks up a scene's physics world as a scene extension; with no active scene, the argument-free
 * form throws.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Scene.h"

#include <stdexcept>

PhysicsWorld& Physics::world() {
    Scene* scene = Scene::active();
    if (!scene) throw std::logic_error("Physics query without an active scene");
    return scene->extension<PhysicsWorld>();
}

PhysicsWorld& Physics::world(Scene& scene) {
    return scene.extension<PhysicsWorld>();
}
