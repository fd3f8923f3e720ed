// The progress of a background scene load, as the loading screen reads it.
#pragma once

#include <string>

class AsyncLoad {
  public:
    explicit AsyncLoad(std::string scene_name) : scene_name_(std::move(scene_name)) {}
    /// 0..1; stays at 0.9 while activation is held back, 1 once the new scene runs.
    float progress() const { return progress_; }
    bool is_done() const { return done_; }
    /// When false, the loaded scene waits (at progress 0.9) until it is set true again.
    bool allow_scene_activation = true;
    const std::string& scene_name() const { return scene_name_; }
    /// True when the load was refused (bad content or no such scene).
    bool failed() const { return failed_; }

  private:
    friend class SceneManager;
    std::string scene_name_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
};
