// A warning that is worth one line per scene run, not one per frame or per object: first() is
// true the first time it is asked in a scene's run and false after, until another scene (or the
// same one again) is loaded. Keep one per kind of warning, as a static of the code that warns.
#pragma once

#include "platform/core/SceneManager.h"

#include <cstdint>

class Scene;

class OncePerScene {
  public:
    /// True once per run of `scene`: the first call after it was loaded.
    bool first(const Scene& scene) {
        if (scene_ == &scene && load_ == SceneManager::load_count()) return false;
        scene_ = &scene;
        load_ = SceneManager::load_count();
        return true;
    }

  private:
    const Scene* scene_ = nullptr;
    std::uint64_t load_ = 0;
};
