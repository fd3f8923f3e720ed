// Watches the follow camera every frame of a run (--camera-watch): whether it sits inside a
// collider or inside the hero's capsule, and how far it moves from one frame to the next while
// the hero itself does not jump (a restart, a change of form, a knockdown's return). The summary
// line goes to the log at the end; a frame inside something or a move over the bound fails the run.
#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

class Collider;
class Scene;

class CameraWatch : public EngineSystem {
  public:
    /// A move of the camera in one frame larger than this, metres, counts as a jump.
    float jump_bound = 3.0f;
    /// The hero moving more than this in one frame is a teleport: the camera may follow it.
    float teleport = 3.0f;

    void end_frame() override;
    void scene_started(Scene& scene) override;

    long long frames() const { return frames_; }
    long long inside_collider() const { return inside_collider_; }
    long long inside_hero() const { return inside_hero_; }
    long long jumps() const { return jumps_; }
    float largest_move() const { return largest_move_; }
    bool failed() const { return inside_collider_ > 0 || inside_hero_ > 0 || jumps_ > 0; }
    std::string summary() const;

  private:
    long long frames_ = 0, inside_collider_ = 0, inside_hero_ = 0, jumps_ = 0;
    float largest_move_ = 0.0f;
    long long largest_frame_ = 0;
    std::string first_inside_; // the first collider the camera was found in
    bool have_last_ = false;
    Vec3 last_camera_{0.0f}, last_target_{0.0f};
    const void* last_target_object_ = nullptr;
    std::vector<Collider*> overlaps_;
};
