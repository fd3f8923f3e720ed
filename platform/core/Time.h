// Game time: the frame clock, the fixed physics step and the time scale.
#pragma once

#include <cstdint>

class Time {
  public:
    /// Game time at the start of this frame (inside a physics step: the step's time), seconds.
    static double time() { return in_fixed_ ? fixed_time_ : time_; }
    /// Scaled duration of this frame; inside a physics step, the step (0.02 s).
    static float delta_time() { return in_fixed_ ? fixed_delta_time_ : delta_time_; }
    /// This frame's duration, ignoring the time scale, seconds.
    static float unscaled_delta_time() { return unscaled_delta_time_; }
    static float fixed_delta_time() { return fixed_delta_time_; }
    static float time_scale() { return time_scale_; }
    /// 0 freezes game time: no physics steps, delays and animation stand still.
    static void set_time_scale(float scale) { time_scale_ = scale < 0.0f ? 0.0f : scale; }
    /// Frames begun since the engine started.
    static std::int64_t frame_count() { return frame_count_; }
    /// Unscaled time since the engine started, seconds (fixed frames when headless).
    static double real_time() { return real_time_; }
    static bool in_fixed_step() { return in_fixed_; }

    /// Back to the start state (tests, engine start).
    static void reset();

  private:
    friend class Engine;
    static inline double time_ = 0.0;
    static inline double fixed_time_ = 0.0;
    static inline float delta_time_ = 0.0f;
    static inline float unscaled_delta_time_ = 0.0f;
    static inline float fixed_delta_time_ = 0.02f;
    static inline float time_scale_ = 1.0f;
    static inline std::int64_t frame_count_ = 0;
    static inline double real_time_ = 0.0;
    static inline bool in_fixed_ = false;
};
