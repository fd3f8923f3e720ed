// The animation controller asset: parameters, layers, states (clips or blend trees), transitions
// and the clips they play, with every name resolved to an index at load so that playback does
// no string work. The file format is described in docs/animation.md.
#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float default_float = 0.0f;
    int default_int = 0;
    bool default_bool = false;
};

enum class ConditionMode { Greater, Less, Equals, NotEqual, True, False, Trigger };

struct AnimatorCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::True;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int from = -1; ///< state index, -1 for "any state"
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool has_exit_time = false;
    float exit_time = 1.0f; ///< normalised time of the source state
    float duration = 0.0f;  ///< seconds, or a fraction of the source state when normalized_duration
    bool normalized_duration = false;
    float offset = 0.0f; ///< normalised time at which the destination starts
    /// Any-state transitions only: whether it may restart the state that is already playing.
    bool can_transition_to_self = false;
};

enum class MotionKind { None, Clip, Blend1D, Blend2D };

struct BlendChild {
    int clip = -1;
    float threshold = 0.0f; ///< 1D position
    Vec2 position{0.0f};    ///< 2D position
};

struct AnimatorState {
    std::string path;       ///< "Locomotion.WalkRun" inside sub-state machines, else the name
    std::string short_name; ///< the last part of the path
    MotionKind kind = MotionKind::None;
    int clip = -1;                    ///< MotionKind::Clip
    int blend_x = -1, blend_y = -1;   ///< float parameters of a blend tree
    std::vector<BlendChild> children; ///< sorted by threshold for 1D
    float speed = 1.0f;
    int speed_parameter = -1; ///< float parameter multiplying `speed`, or -1
    bool loop = false;
    std::vector<int> transitions; ///< indices into the layer's transitions, in priority order
};

struct AnimatorLayer {
    std::string name;
    float weight = 1.0f;
    bool additive = false;
    std::vector<std::uint8_t> mask; ///< per controller joint: 1 if the layer drives it; empty: all
    bool ik_pass = false;
    int default_state = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> any_state; ///< indices into transitions, checked before the state's own

    /// Index of the state named by its full path, its short name or "Layer.path"; -1 if none.
    int find_state(std::string_view name) const;
};

class AnimatorController {
  public:
    std::vector<AnimatorParameter> parameters;
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    /// For each clip, the controller joint index of each of its tracks.
    std::vector<std::vector<int>> clip_joints;
    /// Every joint any clip animates; Pose entries follow this order.
    std::shared_ptr<const std::vector<std::string>> joints;
    std::vector<AnimatorLayer> layers;

    /// Reads a controller file. Clips may be inline or in their own files (paths relative to the
    /// AssetLibrary root).
    static std::shared_ptr<AnimatorController> load_asset(const std::filesystem::path& path,
                                                          std::string& error);
    /// Reads a controller from JSON; null with `error` naming file and field.
    static std::shared_ptr<AnimatorController> from_json(const nlohmann::json& j, const std::string& where,
                                                         std::string& error);

    int parameter_index(std::string_view name) const;
    int layer_index(std::string_view name) const;
};

/// True if `query` names the state: its full path, its short name, or "LayerName.path".
bool state_name_matches(const AnimatorLayer& layer, const AnimatorState& state, std::string_view query);
