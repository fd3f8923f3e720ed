/*
 * Puts the static clock back to its start values, with a 0.02 s step and time scale 1.
 */
#include "platform/core/Time.h"

void Time::reset() {
    time_ = 0.0;
    fixed_time_ = 0.0;
    delta_time_ = 0.0f;
    unscaled_delta_time_ = 0.0f;
    fixed_delta_time_ = 0.02f;
    time_scale_ = 1.0f;
    frame_count_ = 0;
    real_time_ = 0.0;
    in_fixed_ = false;
}
