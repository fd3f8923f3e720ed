// What a layer is playing: the state's name, its normalised time, length and speed.
#pragma once

#include "platform/anim/AnimatorController.h"

#include <string>
#include <string_view>

struct AnimatorStateInfo {
    /// True when the state is `name`: its full path ("Locomotion.WalkRun"), its short name
    /// ("WalkRun") or "LayerName.path". False for an empty info (no such layer or state).
    bool is_name(std::string_view name) const {
        return state && layer && state_name_matches(*layer, *state, name);
    }
    /// The full path, or "" for an empty info.
    const std::string& full_path() const {
        static const std::string none;
        return state ? state->path : none;
    }
    const std::string& short_name() const {
        static const std::string none;
        return state ? state->short_name : none;
    }
    bool valid() const { return state != nullptr; }

    /// 0 at the state's start, 1 at its end; a looping state keeps growing (2.5 = half way
    /// through the third loop), and so does a finished non-looping one (its pose holds the end).
    float normalized_time = 0.0f;
    /// Seconds of one pass at speed 1 (a blend tree: its children's lengths by blend weight).
    float length = 0.0f;
    /// The state's speed times its speed parameter (not the Animator's playback speed).
    float speed = 1.0f;
    bool loop = false;

    const AnimatorLayer* layer = nullptr;
    const AnimatorState* state = nullptr;
};
