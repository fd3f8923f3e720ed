// One animation: its length, looping, root-motion curve, events by method name and the pose track
// (joint name -> local rotation and position keys) that the renderer applies to a model's parts.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/MethodArg.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

/// A key of the root curve: the displacement (metres, in the character's frame at the start of
/// the clip) and the heading (degrees, positive turns forward towards right) reached at `time`.
struct RootKey {
    float time = 0.0f; ///< seconds from the clip start
    Vec3 displacement{0.0f};
    float heading = 0.0f;
};

struct RotationKey {
    float time = 0.0f; ///< seconds
    Quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PositionKey {
    float time = 0.0f; ///< seconds
    Vec3 value{0.0f};
};

/// The keys of one joint. A joint without position keys keeps its model's rest position.
struct JointTrack {
    std::string joint;
    std::vector<RotationKey> rotations;
    std::vector<PositionKey> positions;
};

/// A method called by name on the animated object when playback passes `time`.
struct AnimationEvent {
    float time = 0.0f; ///< normalised clip time, 0..1
    std::string method;
    MethodArg arg;
};

/// Root displacement and heading at one moment of a clip.
struct RootSample {
    Vec3 displacement{0.0f}; ///< metres
    float heading = 0.0f;    ///< degrees
};

class AnimationClip {
  public:
    std::string name;
    float length = 1.0f; ///< seconds, > 0
    /// Longest clip a file may describe, seconds.
    static constexpr float k_max_length = 3600.0f;
    bool loop = false;
    std::vector<RootKey> root;          ///< sorted by time; empty: no root motion
    std::vector<AnimationEvent> events; ///< sorted by time
    std::vector<JointTrack> tracks;

    /// Reads a clip file (the same object form as a clip inside a controller file).
    static std::shared_ptr<AnimationClip> load_asset(const std::filesystem::path& path, std::string& error);
    /// Reads a clip from its JSON object; null with `error` naming the bad field (prefixed by `where`).
    static std::shared_ptr<AnimationClip> from_json(const nlohmann::json& j, const std::string& where,
                                                    std::string& error);

    /// Root displacement and heading at `seconds` (clamped to the clip).
    RootSample root_at(float seconds) const;
    /// Root displacement and heading accumulated from the clip start to normalised time `t`:
    /// a looping clip adds one whole clip's motion per completed loop, a non-looping one stops at 1.
    RootSample root_accumulated(float t, bool looping) const;
    static Quat sample_rotation(const std::vector<RotationKey>& keys, float seconds);
    static Vec3 sample_position(const std::vector<PositionKey>& keys, float seconds);
};
