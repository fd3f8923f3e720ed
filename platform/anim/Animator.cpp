// The animation controller component: lifecycle, parameters, state queries, IK goals, and the
// evaluation order (steps, events, root motion, hooks).
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// Plays an animation controller on a game object, holding its parameter values and the playback of
// each layer. Binding a controller resets both, so that parameter and layer indices from the
// controller fit the arrays here. While enabled, the component is registered with the scene's
// AnimationSystem, which calls evaluate once per pass. That steps the layers, samples the pose,
// sends the events that came due and lastly runs the root motion and IK hooks. Game code steers it
// in between through parameters, layer weights and play.
std::atomic<std::uint64_t> g_next_sequence{1};
} // namespace

// Numbers rise in order of construction and give AnimationSystem its evaluation order. The counter
// is atomic, so Animators built on different threads still get distinct numbers.
Animator::Animator() : sequence_(g_next_sequence++) {}

Animator::~Animator() {
    // AnimationSystem holds plain pointers, so one left behind would dangle. system_ is already
    // null after on_disable or on_destroy.
    if (system_) system_->remove(*this);
}

// [Lifecycle]

void Animator::awake() {
    set_speed(speed_); // scene data may hold a negative speed
    // Skipped when set_controller has already bound one, as binding again would reset its
    // parameters and layers.
    if (!bound_ && controller) bind(controller.data);
}

void Animator::on_enable() {
    // Picks up a controller that was put into the field after awake ran.
    if (!bound_ && controller) bind(controller.data);
    // Re-activating the object starts over; re-enabling the component resumes the frozen pose.
    if (reset_on_enable_) reset_to_defaults();
    reset_on_enable_ = false;
    system_ = &scene().extension<AnimationSystem>();
    system_->add(*this);
}

void Animator::on_disable() {
    // Tells the two ways of being disabled apart: the object is still active when just this
    // component was switched off, and then playback resumes later instead of starting over.
    reset_on_enable_ = !game_object().active_in_hierarchy();
    if (system_) system_->remove(*this);
    system_ = nullptr;
}

void Animator::on_destroy() {
    if (system_) system_->remove(*this);
    system_ = nullptr;
}

void Animator::set_controller(std::shared_ptr<AnimatorController> asset) {
    controller = Asset<AnimatorController>{"", asset};
    bind(std::move(asset));
}

// asset_ owns the controller and bound_ points into it, so the two change together. The reset is
// needed even for a similar controller, since stored state and parameter indices belong to the old
// one. Passing null unbinds and empties the pose.
void Animator::bind(std::shared_ptr<AnimatorController> asset) {
    asset_ = std::move(asset);
    bound_ = asset_.get();
    reset_to_defaults();
}

// Puts parameters, layer weights and playback back to the controller's defaults; values set by
// game code are lost.
void Animator::reset_to_defaults() {
    values_.clear();
    layers_.clear();
    delta_position_ = Vec3(0.0f);
    delta_rotation_ = math::identity();
    if (!bound_) {
        pose_.reset(nullptr);
        return;
    }
    values_.reserve(bound_->parameters.size());
    layers_.reserve(bound_->layers.size());
    // Room for the most clips a layer mixes in a frame (a transition between two blend trees)
    // and for a blend tree's weights: posing never grows them in play.
    std::size_t widest = 1;
    for (const AnimatorLayer& l : bound_->layers)
        for (const AnimatorState& st : l.states) widest = std::max(widest, st.children.size());
    // If the largest blend tree has 5 children, this reserves 10 motions and 5 weights. A state
    // without children counts as one, hence the start at 1.
    motions_.reserve(2 * widest);
    weights_.reserve(widest);
    for (const AnimatorParameter& p : bound_->parameters) {
        Value v;
        v.f = p.default_float;
        v.i = p.default_int;
        // Triggers share this flag with bools but start unset, whatever default the controller
        // holds for them.
        v.b = p.type == ParameterType::Bool && p.default_bool;
        values_.push_back(v);
    }
    for (const AnimatorLayer& l : bound_->layers) {
        LayerRun r;
        r.weight = l.weight;
        enter_state(r.current, l.default_state, 0.0);
        layers_.push_back(r);
    }
    // The accumulators get one slot per joint, or none when the controller has no joint list. They
    // are sized before the sample_pose call below.
    const std::size_t joints = bound_->joints ? bound_->joints->size() : 0;
    pose_.reset(bound_->joints);
    acc_rotation_.assign(joints, Quat(0.0f, 0.0f, 0.0f, 0.0f));
    acc_position_.assign(joints, Vec3(0.0f));
    acc_weight_.assign(joints, 0.0f);
    acc_position_weight_.assign(joints, 0.0f);
    sample_pose(); // the default states' first frame, so that a renderer has a pose at once
}

// [Parameters]

int Animator::param(std::string_view name, ParameterType type, bool trigger_ok) const {
    // The index returned is valid in both the controller's parameters and values_, which
    // reset_to_defaults fills in the same order. Without a controller each lookup fails like an
    // unknown name.
    const int i = bound_ ? bound_->parameter_index(name) : -1;
    if (i >= 0) {
        const ParameterType actual = bound_->parameters[static_cast<std::size_t>(i)].type;
        if (actual == type || (trigger_ok && actual == ParameterType::Trigger)) return i;
    }
    // One warning per name, since game code tends to set parameters every frame. The list is
    // shared with the event names that evaluate warns about.
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::warning("Animator on '" + game_object().path() + "': " +
                     (i < 0 ? "no parameter \"" + std::string(name) + "\""
                            : "parameter \"" + std::string(name) + "\" is of another kind"));
    }
    return -1;
}

void Animator::set_float(std::string_view name, float value) {
    if (int i = param(name, ParameterType::Float); i >= 0) {
        values_[static_cast<std::size_t>(i)].f = value;
        // Stops any damping under way, so a later damped call starts from rest instead of carrying
        // on with the old speed.
        values_[static_cast<std::size_t>(i)].velocity = 0.0f;
    }
}

// Moves one step towards the target, so it has to be called each frame until it gets there. The
// speed is kept with the parameter between calls. A damp time of zero or less jumps to the target,
// and a dt of 0 leaves value and speed alone.
void Animator::set_float(std::string_view name, float target, float damp_time, float dt) {
    const int i = param(name, ParameterType::Float);
    if (i < 0) return;
    Value& v = values_[static_cast<std::size_t>(i)];
    if (damp_time <= 0.0f) {
        v.f = target;
        v.velocity = 0.0f;
    } else if (dt > 0.0f) {
        v.f = math::smooth_damp(v.f, target, v.velocity, damp_time, dt);
    }
}

// An unknown or mistyped name reads as 0, which looks the same as a real 0 apart from the logged
// warning.
float Animator::get_float(std::string_view name) const {
    const int i = param(name, ParameterType::Float);
    return i < 0 ? 0.0f : values_[static_cast<std::size_t>(i)].f;
}

void Animator::set_integer(std::string_view name, int value) {
    if (int i = param(name, ParameterType::Int); i >= 0) values_[static_cast<std::size_t>(i)].i = value;
}

int Animator::get_integer(std::string_view name) const {
    const int i = param(name, ParameterType::Int);
    return i < 0 ? 0 : values_[static_cast<std::size_t>(i)].i;
}

void Animator::set_bool(std::string_view name, bool value) {
    if (int i = param(name, ParameterType::Bool); i >= 0) values_[static_cast<std::size_t>(i)].b = value;
}

bool Animator::get_bool(std::string_view name) const {
    const int i = param(name, ParameterType::Bool);
    return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

// The trigger is a flag, not a counter: setting it twice before it is consumed counts once.
void Animator::set_trigger(std::string_view name) {
    if (int i = param(name, ParameterType::Trigger); i >= 0) values_[static_cast<std::size_t>(i)].b = true;
}

void Animator::reset_trigger(std::string_view name) {
    if (int i = param(name, ParameterType::Trigger); i >= 0) values_[static_cast<std::size_t>(i)].b = false;
}

bool Animator::get_trigger(std::string_view name) const {
    const int i = param(name, ParameterType::Trigger);
    return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}

// [Layers]

int Animator::get_layer_index(std::string_view name) const {
    return bound_ ? bound_->layer_index(name) : -1;
}

float Animator::get_layer_weight(int layer) const {
    if (layer < 0 || layer >= layer_count()) return 0.0f;
    // The base layer counts as fully weighted whatever the controller says, and set_layer_weight
    // ignores it to match.
    return layer == 0 ? 1.0f : layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::set_layer_weight(int layer, float weight) {
    if (layer <= 0 || layer >= layer_count()) return;
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// The layer index must be in range; callers check it against layer_count. The result points into
// the controller, so it must not be kept beyond the controller's life. A playback without a state
// gives the default info.
AnimatorStateInfo Animator::info(std::size_t layer, const Playback& p) const {
    AnimatorStateInfo out;
    if (p.state < 0) return out;
    const AnimatorLayer& l = bound_->layers[layer];
    const AnimatorState& s = l.states[static_cast<std::size_t>(p.state)];
    out.layer = &l;
    out.state = &s;
    out.normalized_time = static_cast<float>(p.time);
    out.length = state_length(s);
    out.speed = state_speed(s);
    out.loop = s.loop;
    return out;
}

AnimatorStateInfo Animator::get_current_state_info(int layer) const {
    if (layer < 0 || layer >= layer_count()) return {};
    return info(static_cast<std::size_t>(layer), layers_[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo Animator::get_next_state_info(int layer) const {
    if (!is_in_transition(layer)) return {};
    return info(static_cast<std::size_t>(layer), layers_[static_cast<std::size_t>(layer)].next);
}

bool Animator::is_in_transition(int layer) const {
    return layer >= 0 && layer < layer_count() && layers_[static_cast<std::size_t>(layer)].in_transition;
}

// Cuts straight to the state, dropping a running transition, and restarts it if it is already
// playing. An unknown state or layer returns false and changes nothing.
bool Animator::play(std::string_view state, int layer, float normalized_time) {
    if (layer < 0 || layer >= layer_count()) return false;
    const int s = bound_->layers[static_cast<std::size_t>(layer)].find_state(state);
    if (s < 0) return false;
    LayerRun& r = layers_[static_cast<std::size_t>(layer)];
    r.in_transition = false;
    enter_state(r.current, s, normalized_time);
    return true;
}

// [IK]

void Animator::set_ik_position(AvatarIKGoal goal, Vec3 position) {
    pose_.mutable_ik()[static_cast<std::size_t>(goal)].position = position;
}
// Weights last until the next run_hooks, which zeroes them before calling on_animator_ik. A
// handler must therefore set them again each frame, while goal positions and rotations stay.
void Animator::set_ik_position_weight(AvatarIKGoal goal, float weight) {
    pose_.mutable_ik()[static_cast<std::size_t>(goal)].position_weight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::set_ik_rotation(AvatarIKGoal goal, Quat rotation) {
    pose_.mutable_ik()[static_cast<std::size_t>(goal)].rotation = rotation;
}
void Animator::set_ik_rotation_weight(AvatarIKGoal goal, float weight) {
    pose_.mutable_ik()[static_cast<std::size_t>(goal)].rotation_weight = std::clamp(weight, 0.0f, 1.0f);
}

// [Evaluation]

void Animator::evaluate(float dt) {
    if (!bound_) return;
    // Cleared before the early return below, so a frozen frame does not repeat the last frame's
    // motion.
    delta_position_ = Vec3(0.0f);
    delta_rotation_ = math::identity();
    delta_time_ = dt;
    const float step = dt * speed_;
    if (!(step > 0.0f)) return;                              // time scale 0 or speed 0: frozen, nothing fires
    const std::shared_ptr<AnimatorController> keep = asset_; // an event may swap the controller
    // Remembered so that the check after each event reacts to a change made by a handler, not to
    // an Animator that was already disabled when evaluate was called.
    const bool was_live = is_active_and_enabled();
    events_.clear();
    root_local_ = Vec3(0.0f);
    root_heading_ = 0.0f;
    for (std::size_t i = 0; i < layers_.size(); ++i) step_layer(i, step);
    consume_used_triggers(); // before the events, so a trigger an event handler sets waits
    sample_pose();
    // Root motion is measured in the character's own frame, so it is turned by the current
    // rotation: 0.1 metres forward becomes 0.1 metres the way the object faces.
    delta_position_ = transform().rotation() * root_local_;
    delta_rotation_ = math::angle_axis(root_heading_, math::k_up);

    for (std::size_t i = 0; i < events_.size(); ++i) {
        // The event belongs to a clip of the controller; the keep pointer holds that controller
        // alive if a handler replaces it.
        const AnimationEvent& e = *events_[i];
        if (!game_object().send_message(e.method, e.arg) &&
            std::find(warned_.begin(), warned_.end(), e.method) == warned_.end()) {
            warned_.push_back(e.method);
            Log::warning("animation event \"" + e.method + "\" on '" + game_object().path() +
                         "' has no receiver");
        }
        // A handler that switched this Animator or its object off ends the evaluation.
        if (was_live && !is_active_and_enabled()) return;
        // After a swap the layers and parameters belong to another controller, so the remaining
        // events and the hooks are dropped.
        if (bound_ != keep.get()) return;
    }
    run_hooks();
}

void Animator::apply_builtin_root_motion() {
    Transform& t = transform();
    Rigidbody* body = get_component<Rigidbody>();
    if (body && body->is_active_and_enabled() && !body->is_kinematic()) {
        if (delta_time_ > 0.0f) {
            // A body moved by physics gets a velocity instead of a new position, so collisions
            // still apply: 0.04 metres in a frame of 0.02 seconds gives 2 metres per second. The
            // vertical speed stays the body's own, which keeps falling and jumping intact.
            Vec3 v = delta_position_ / delta_time_;
            v.y = body->velocity().y;
            body->set_velocity(v);
        }
        t.set_rotation(t.rotation() * delta_rotation_);
        return;
    }
    // Without such a body the whole displacement, height included, goes straight to the transform.
    t.set_position_and_rotation(t.position() + delta_position_, t.rotation() * delta_rotation_);
}

void Animator::run_hooks() {
    const auto& comps = game_object().components();
    // Set as soon as one component handles the motion itself, which turns the built-in root motion
    // off for this frame.
    bool taken = false;
    // Going by index keeps the loop valid if a hook adds a component and the list moves in memory.
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c == this || !c->is_active_and_enabled() || !c->wants_animator_move()) continue;
        taken = true;
        Scene::guarded(*c, "on_animator_move", [&] { c->on_animator_move(); });
    }
    if (!taken && apply_root_motion_) apply_builtin_root_motion();

    for (IKGoal& g : pose_.mutable_ik()) {
        g.position_weight = 0.0f;
        g.rotation_weight = 0.0f;
    }
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        // Handlers are called once for each layer with an IK pass and get that layer's index, so
        // two such layers mean two calls per frame.
        if (!bound_->layers[li].ik_pass) continue;
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (c == this || !c->is_active_and_enabled()) continue;
            Scene::guarded(*c, "on_animator_ik", [&] { c->on_animator_ik(static_cast<int>(li)); });
        }
    }
}

void Animator::check_events(const Animator& a, const LoadContext& ctx) {
    if (!a.controller) return;
    // Works on a copy so that the field name set here does not leak into the caller's context.
    LoadContext at = ctx;
    at.field = "Animator.controller";
    std::vector<std::string> reported;
    for (const auto& clip : a.controller.data->clips) {
        if (!clip) continue;
        for (const AnimationEvent& e : clip->events) {
            if (a.game_object().has_method(e.method)) continue;
            // Each missing method is reported once per Animator, under the first clip that names
            // it, even if many clips use it.
            if (std::find(reported.begin(), reported.end(), e.method) != reported.end()) continue;
            reported.push_back(e.method);
            at.problem("event \"" + e.method + "\" of clip \"" + clip->name +
                       "\" names no method of a component of '" + a.game_object().path() + "'");
        }
    }
}
