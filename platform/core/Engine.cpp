/*
 * Drives one frame at a time: frame() sets the clocks, lets each system poll, steps the active
 * scene through its phases, then renders and closes the frame. The engine owns its systems, while
 * SceneManager holds them as listeners, so adding and removing must stay paired. Leftover game
 * time is carried between frames in accumulator_.
 */
#include "platform/core/Engine.h"

#include "platform/core/FrameProfile.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneDriver.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

#include <algorithm>

Engine::Engine() {
    current_ = this;
}

Engine::~Engine() {
    shutdown();
    // SceneManager was given raw pointers, so they are withdrawn before clear() destroys the
    // systems. The shutdown above comes first, while the systems are still alive.
    for (auto& s : systems_) SceneManager::remove_listener(s.get());
    systems_.clear();
    if (current_ == this) current_ = nullptr;
}

EngineSystem& Engine::add_system(std::unique_ptr<EngineSystem> system) {
    systems_.push_back(std::move(system));
    SceneManager::add_listener(systems_.back().get());
    return *systems_.back();
}

void Engine::frame(float real_dt) {
    // Time for this frame.
    ++Time::frame_count_;
    Time::unscaled_delta_time_ = real_dt;
    Time::real_time_ += real_dt;
    const float dt = std::min(real_dt, max_frame_time) * Time::time_scale_;
    Time::delta_time_ = dt;
    Time::time_ += dt;

    FrameProfile::begin_frame();
    // 1. Input.
    for (auto& s : systems_) {
        FrameProfile::Scope section(s->profile_section());
        s->begin_frame(real_dt);
    }

    if (Scene* scene = SceneManager::active_scene()) {
        // 2. Physics steps for each whole 0.02 s of scaled time; none at time scale 0.
        accumulator_ += dt;
        const double step = Time::fixed_delta_time_;
        int steps = 0;
        // The small tolerance lets a step run when rounding leaves the sum a hair under 0.02.
        while (accumulator_ + 1e-9 >= step && steps < max_physics_steps) {
            accumulator_ -= step;
            ++steps;
            Time::fixed_time_ += step;
            Time::in_fixed_ = true;
            SceneDriver::run_pending_starts(*scene);
            SceneDriver::run_fixed_update(*scene, static_cast<float>(step));
            Time::in_fixed_ = false;
        }
        // With a 0.02 s step and the limit of 8, a 0.33 s frame uses 0.16 s; the remaining 0.17 s
        // is cut to 0.02 s, one step for the next frame.
        if (steps == max_physics_steps) accumulator_ = std::min(accumulator_, step);
        // 3. Every-frame hooks. 4. Delayed calls and routines.
        SceneDriver::run_pending_starts(*scene);
        SceneDriver::run_update(*scene);
        SceneDriver::run_scheduled(*scene);
        // 5. Animation. 6. After-frame hooks.
        SceneDriver::run_animate(*scene, dt);
        SceneDriver::run_late_update(*scene);
        SceneDriver::end_frame(*scene);
        // 7. Deferred destruction.
        FrameProfile::Scope other(ProfileSection::Other);
        SceneDriver::flush_destroyed(*scene);
    }
    // 7. A requested scene load.
    {
        FrameProfile::Scope other(ProfileSection::Other);
        SceneManager::end_of_frame();
    }
    // 8. Render.
    if (rendering_) {
        // Asked for again, because end_of_frame() may have replaced the scene used above.
        if (Scene* scene = SceneManager::active_scene()) {
            for (auto& s : systems_) {
                FrameProfile::Scope section(ProfileSection::Render);
                s->render(*scene);
            }
        }
    }
    for (auto& s : systems_) {
        FrameProfile::Scope section(s->profile_section());
        s->end_frame();
    }
}

void Engine::shutdown() {
    // The destructor calls this as well, so a second call must do nothing.
    if (shut_down_) return;
    shut_down_ = true;
    if (Scene* scene = SceneManager::active_scene()) SceneDriver::notify_application_quit(*scene);
    SceneManager::unload();
}
