// The frame loop: input, physics steps, updates, delayed calls, animation, after-frame hooks,
// destruction and scene loads, rendering — in that order, once per frame.
#pragma once

#include "platform/core/EngineSystem.h"

#include <memory>
#include <vector>

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Adds a system; the engine owns it. Systems run in the order added.
    EngineSystem& add_system(std::unique_ptr<EngineSystem> system);
    template <class T> T* system() const {
        for (const auto& s : systems_) {
            if (T* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }

    /// One turn of the loop with `real_dt` seconds of real (or fixed headless) frame time.
    void frame(float real_dt);
    /// Whether step 8 runs.
    void set_rendering(bool on) { rendering_ = on; }
    /// Tells every running component the application quits, then unloads the scene.
    void shutdown();

    /// Physics steps allowed in one frame; the rest of a long frame is dropped, so a stall
    /// does not snowball.
    int max_physics_steps = 8;
    /// A frame longer than this counts as this long for game time, seconds.
    float max_frame_time = 1.0f / 3.0f;

    static Engine* current() { return current_; }

  private:
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    double accumulator_ = 0.0;
    bool rendering_ = false;
    bool shut_down_ = false;
    static inline Engine* current_ = nullptr;
};
