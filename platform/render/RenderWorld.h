// The per-scene list of everything the renderer draws: cameras, lights, meshes, particles, 3D
// text, posed models and screen overlays. Components join in on_enable and leave in on_disable,
// so template prototypes and inactive objects are never drawn.
#pragma once

#include "platform/core/SceneExtension.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class Scene;
class Camera;
class MeshRenderer;
class PointLight;
class DirectionalLight;
class ParticleSystem;
class Text3D;
class Model;
class ScreenOverlay;
class StaticBatch;

class RenderWorld : public SceneExtension {
  public:
    ProfileSection profile_section() const override { return ProfileSection::Render; }
    explicit RenderWorld(Scene& scene) : scene_(&scene), id_(++last_id_) {
        // Room for the cameras and the effects' particle systems of a busy fight: effects
        // switched on in play join their list without taking memory.
        cameras.reserve(8);
        particles.reserve(512);
    }

    template <class T> static void add_to(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T> static void remove_from(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
    }

    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> meshes;
    std::vector<PointLight*> point_lights;
    std::vector<DirectionalLight*> directional_lights;
    std::vector<ParticleSystem*> particles;
    std::vector<Text3D*> texts;
    std::vector<Model*> models;
    std::vector<ScreenOverlay*> overlays;
    std::vector<StaticBatch*> static_batches;

    /// Cameras in drawing order: those that draw into a texture first (their pictures may be shown
    /// by the others), then by depth, lower first; equal depths keep the order they were enabled in.
    std::vector<Camera*> cameras_in_order() const;
    /// The same into `out` (reused between frames, so drawing does not allocate).
    void cameras_in_order(std::vector<Camera*>& out) const;
    /// The main camera: the first enabled camera tagged "MainCamera" that draws to the screen,
    /// else the screen camera drawn last (on top), else null.
    Camera* main_camera() const;
    /// Mesh-renderer changes (added, removed) since the scene began; lets caches notice.
    std::uint64_t mesh_version = 0;
    /// Changes of what static batches hold: batches added, removed or marked changed, and
    /// mesh renderers below one added or removed.
    std::uint64_t static_version = 0;

    /// Poses the models after the animation controllers evaluated.
    void animate(Scene& scene, float dt) override;
    int order() const override { return 100; }

    Scene& scene() const { return *scene_; }
    /// Differs between every two worlds of a run, even one made where a gone one was; lets a
    /// cache tell whose data it holds.
    std::uint64_t id() const { return id_; }

  private:
    Scene* scene_;
    std::uint64_t id_;
    static inline std::uint64_t last_id_ = 0;
    std::vector<Model*> posing_; // copy of `models` while posing (a pose may switch models)
};
