// The animation controller component: plays a controller asset's layers and states on its object,
// takes parameter updates from game code, fires clip events by method name, produces root motion
// and the pose the renderer draws.
#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/anim/Pose.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Behaviour.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AnimationSystem;

class Animator : public Behaviour<Animator> {
  public:
    Animator();
    ~Animator() override;

    /// The controller asset (scene field "controller": {"asset": "anim/hero.json"}).
    Asset<AnimatorController> controller;

    /// Replaces the controller and starts every layer in its default state.
    void set_controller(std::shared_ptr<AnimatorController> asset);
    const AnimatorController* controller_data() const { return bound_; }

    // [Parameters] an unknown name or a parameter of another kind is ignored with one warning.
    void set_float(std::string_view name, float value);
    /// Moves the float towards `target` like a critically damped spring that settles in about
    /// `damp_time` seconds, by one step of `dt` seconds (call once per step).
    void set_float(std::string_view name, float target, float damp_time, float dt);
    float get_float(std::string_view name) const;
    void set_integer(std::string_view name, int value);
    int get_integer(std::string_view name) const;
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    /// Sets the trigger; it stays set until an evaluation in which a transition that tests it
    /// fires (on any layer), or reset_trigger.
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    /// Whether the trigger is still waiting to be consumed.
    bool get_trigger(std::string_view name) const;

    // [Layers] layer 0 is the base layer. An out-of-range layer gives an empty info.
    int layer_count() const { return static_cast<int>(layers_.size()); }
    /// Index of the layer with this name, or -1.
    int get_layer_index(std::string_view name) const;
    /// 0..1; the base layer always weighs 1.
    float get_layer_weight(int layer) const;
    void set_layer_weight(int layer, float weight);
    /// The state that counts as current: during a transition, the state being left, until the
    /// transition completes.
    AnimatorStateInfo get_current_state_info(int layer) const;
    /// During a transition, the state being entered; otherwise an empty info.
    AnimatorStateInfo get_next_state_info(int layer) const;
    bool is_in_transition(int layer) const;
    /// Jumps straight to a state (no blend), at a normalised time. False if no such state.
    bool play(std::string_view state, int layer = 0, float normalized_time = 0.0f);

    // [Playback]
    /// Playback multiplier for every layer, >= 0; 0 freezes the animation.
    float speed() const { return speed_; }
    void set_speed(float speed) { speed_ = speed < 0.0f ? 0.0f : speed; }
    /// With no component taking on_animator_move, whether root motion moves the transform.
    bool apply_root_motion() const { return apply_root_motion_; }
    void set_apply_root_motion(bool apply) { apply_root_motion_ = apply; }

    // [Root motion] of the last evaluation, from the base layer.
    /// World-space displacement, metres.
    Vec3 delta_position() const { return delta_position_; }
    /// The turn in the object's own frame: new rotation = rotation * delta_rotation.
    Quat delta_rotation() const { return delta_rotation_; }
    /// Moves and turns the object by the last evaluation's root motion (what the Animator does
    /// itself when no component takes on_animator_move and apply_root_motion is set). On an object
    /// with a dynamic body the move goes through the body: its horizontal velocity becomes the
    /// motion over the frame (the vertical stays the physics' own: gravity, the ground), and the
    /// transform is only turned, so that the motion is never counted twice.
    void apply_builtin_root_motion();

    // [IK] goals in world space, for the renderer. Weights go back to 0 at the start of each IK
    // pass, so set them from on_animator_ik every frame.
    void set_ik_position(AvatarIKGoal goal, Vec3 position);
    void set_ik_position_weight(AvatarIKGoal goal, float weight);
    void set_ik_rotation(AvatarIKGoal goal, Quat rotation);
    void set_ik_rotation_weight(AvatarIKGoal goal, float weight);
    Vec3 get_ik_position(AvatarIKGoal goal) const { return pose_.ik_goal(goal).position; }
    float get_ik_position_weight(AvatarIKGoal goal) const { return pose_.ik_goal(goal).position_weight; }

    /// The pose of the last evaluation (joint name -> local rotation and position, IK goals).
    const Pose& pose() const { return pose_; }

    /// Advances by `dt` seconds of scaled game time: transitions, times, events, root motion,
    /// then the on_animator_move and on_animator_ik hooks. The AnimationSystem calls it.
    void evaluate(float dt);
    /// Back to the controller's defaults: parameters, layer weights, each layer's default state.
    void reset_to_defaults();

    /// Creation order, for the AnimationSystem.
    std::uint64_t sequence() const { return sequence_; }

    static void describe(Describe<Animator>& d) {
        MH_FIELDS(d, controller);
        d.field("apply_root_motion", &Animator::apply_root_motion_)
            .field("speed", &Animator::speed_)
            .check(&Animator::check_events);
    }
    /// Every event of the controller's clips names a method of a component of this object.
    static void check_events(const Animator& a, const LoadContext& ctx);

  protected:
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

  private:
    struct Playback {
        int state = -1;
        double time = 0.0; // normalised; double so that long-running loops keep their precision
        bool fresh = true; // not yet advanced: an event at its very start time is still due
    };
    struct LayerRun {
        Playback current;
        Playback next;
        bool in_transition = false;
        float elapsed = 0.0f;  // seconds into the transition
        float duration = 0.0f; // seconds
        float weight = 1.0f;
    };
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;        // bools and triggers
        bool used = false;     // a trigger that a transition took in the running evaluation
        float velocity = 0.0f; // damped floats
    };
    struct Motion { // one clip playing in a layer this frame
        int clip;
        float weight;
        double time; // normalised
        bool loop;
    };

    void bind(std::shared_ptr<AnimatorController> asset);
    int param(std::string_view name, ParameterType type, bool trigger_ok = false) const;
    bool conditions_hold(const AnimatorTransition& t) const;
    void mark_triggers_used(const AnimatorTransition& t);
    void consume_used_triggers();
    float state_length(const AnimatorState& s) const;
    float state_speed(const AnimatorState& s) const;
    void blend_weights(const AnimatorState& s) const;
    int dominant_clip(const AnimatorState& s) const;
    void step_layer(std::size_t index, float dt);
    void step_transition(std::size_t index, float dt);
    void advance(std::size_t layer, Playback& p, double to_time, float root_weight);
    void collect_events(int clip, double t0, double t1, bool inclusive, bool loop);
    void enter_state(Playback& p, int state, double time);
    void sample_pose();
    void add_motions(const AnimatorLayer& layer, const Playback& p, float weight);
    void run_hooks();
    AnimatorStateInfo info(std::size_t layer, const Playback& p) const;

    std::shared_ptr<AnimatorController> asset_;
    const AnimatorController* bound_ = nullptr;
    std::vector<Value> values_;
    std::vector<LayerRun> layers_;
    Pose pose_;
    float speed_ = 1.0f;
    bool apply_root_motion_ = false;
    Vec3 delta_position_{0.0f};
    float delta_time_ = 0.0f; // game time of the last evaluation, seconds
    Quat delta_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 root_local_{0.0f};
    float root_heading_ = 0.0f;
    bool reset_on_enable_ = false;
    AnimationSystem* system_ = nullptr;
    std::uint64_t sequence_;
    mutable std::vector<std::string> warned_;
    bool triggers_used_ = false; // some Value::used is set in the running evaluation

    // Scratch, reused every evaluation.
    mutable std::vector<float> weights_;
    std::vector<const AnimationEvent*> events_;
    std::vector<Motion> motions_;
    std::vector<Quat> acc_rotation_;
    std::vector<Vec3> acc_position_;
    std::vector<float> acc_weight_;
    std::vector<float> acc_position_weight_;
};
