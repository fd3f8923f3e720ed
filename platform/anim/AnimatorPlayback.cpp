// Playback of a controller's layers: blend weights, transitions, times, events, root motion and
// the sampled pose (the evaluation side of Animator).
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

namespace {

/// Most loops whose events one evaluation fires (a guard against a huge frame on a tiny clip).
constexpr int k_max_event_loops = 100;

/// The normalised time in [t0, t1] at which an exit time is passed, or -1 if it is not.
/// A looping state with an exit time below 1 passes it once per loop; otherwise the exit time is
/// passed once the state's time reaches it, and stays passed.
double exit_crossing(float exit, double t0, double t1, bool loop) {
    if (t1 < t0) return -1.0; // playing backwards: exit times do not apply
    // The exit time is clamped to the step's start when already behind it. With exit 0.9, a step
    // from 0.5 to 1.2 leaves at 0.9, while a step from 1.2 to 1.3 leaves at once, at 1.2.
    if (!loop || exit >= 1.0f) return t1 >= exit ? std::max(t0, static_cast<double>(exit)) : -1.0;
    // With exit 0.75 and t0 2.5 this gives floor(1.75) + 1 + 0.75 = 2.75. A step starting exactly
    // on 2.75 gets 3.75, so the same crossing is not reported twice.
    const double p = std::floor(t0 - exit) + 1.0 + exit; // first n + exit after t0
    return p <= t1 ? p : -1.0;
}

double clip_seconds(double t, bool loop, float length) {
    // Subtracting the floor also wraps times below zero, so backward playback works: -0.25 becomes
    // 0.75 of the clip.
    if (loop) return (t - std::floor(t)) * length;
    return std::clamp(t, 0.0, 1.0) * length;
}
} // namespace

// [Motions]

void Animator::blend_weights(const AnimatorState& s) const {
    const std::size_t n = s.children.size();
    // weights_ is scratch shared by every state. state_length and dominant_clip refill it for
    // blend trees, so a caller must read the result before asking about another state.
    weights_.assign(n, 0.0f);
    if (n == 0) return;
    if (n == 1) {
        weights_[0] = 1.0f;
        return;
    }
    if (s.kind == MotionKind::Blend1D) {
        const float x = values_[static_cast<std::size_t>(s.blend_x)].f;
        // Outside the range the end child takes full weight. These two checks also leave x
        // strictly between the first and last thresholds for the search below.
        if (x <= s.children.front().threshold) {
            weights_.front() = 1.0f;
            return;
        }
        if (x >= s.children.back().threshold) {
            weights_.back() = 1.0f;
            return;
        }
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const float a = s.children[i].threshold, b = s.children[i + 1].threshold;
            // For thresholds 0, 2, 6 and x = 3 the second pair matches, f is 0.25 and the weights
            // become 0, 0.75, 0.25. Two equal thresholds form an empty interval, so that pair is
            // never chosen.
            if (x >= a && x < b) {
                const float f = b > a ? (x - a) / (b - a) : 1.0f;
                weights_[i] = 1.0f - f;
                weights_[i + 1] = f;
                return;
            }
        }
        return;
    }
    // 2D: gradient bands over the children's positions (each child's influence falls off
    // linearly towards every other child), normalised.
    const Vec2 x(values_[static_cast<std::size_t>(s.blend_x)].f,
                 values_[static_cast<std::size_t>(s.blend_y)].f);
    float sum = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        float w = 1.0f;
        const Vec2 pi = s.children[i].position;
        // The minimum can only fall, so the scan stops once the influence reaches zero.
        for (std::size_t j = 0; j < n && w > 0.0f; ++j) {
            if (j == i) continue;
            const Vec2 v = s.children[j].position - pi;
            // The fraction is how far x lies along the line from child i to child j. With children
            // at (0,0) and (2,0) and x at (0.5,0), the first gets 1 - 1/4 = 0.75 and the second 1
            // - 3/4 = 0.25.
            w = std::min(w, 1.0f - glm::dot(x - pi, v) / glm::dot(v, v));
        }
        weights_[i] = std::max(w, 0.0f);
        sum += weights_[i];
    }
    if (sum > 0.0f) {
        for (float& w : weights_) w /= sum;
        return;
    }
    // No child has any influence here, so the nearest one takes full weight and the weights still
    // add up to one. On a tie the lower index stays.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (glm::length(s.children[i].position - x) < glm::length(s.children[nearest].position - x))
            nearest = i;
    }
    weights_[nearest] = 1.0f;
}

float Animator::state_length(const AnimatorState& s) const {
    switch (s.kind) {
    case MotionKind::None:
        return 1.0f; // an empty state lasts one second
    case MotionKind::Clip:
        return bound_->clips[static_cast<std::size_t>(s.clip)]->length;
    default:
        break;
    }
    // The length is the weighted mean of the children's: 0.75 of a 1 s clip and 0.25 of a 2 s clip
    // give 1.25 s. All children share one normalised time, so they stay in phase while the blend
    // changes.
    blend_weights(s);
    float len = 0.0f;
    for (std::size_t i = 0; i < s.children.size(); ++i) {
        len += weights_[i] * bound_->clips[static_cast<std::size_t>(s.children[i].clip)]->length;
    }
    // Stepping divides by this length, so a blend that adds up to nothing counts as one second.
    return len > 0.0f ? len : 1.0f;
}

float Animator::state_speed(const AnimatorState& s) const {
    const float p = s.speed_parameter >= 0 ? values_[static_cast<std::size_t>(s.speed_parameter)].f : 1.0f;
    // A negative product makes the state's time run backwards, and zero holds it still.
    return s.speed * p;
}

int Animator::dominant_clip(const AnimatorState& s) const {
    if (s.kind == MotionKind::Clip) return s.clip;
    if (s.kind == MotionKind::None) return -1;
    blend_weights(s);
    // max_element returns the first of equal weights, so a tie goes to the earlier child.
    const auto best = std::max_element(weights_.begin(), weights_.end());
    return s.children[static_cast<std::size_t>(best - weights_.begin())].clip;
}

// [Stepping]

bool Animator::conditions_hold(const AnimatorTransition& t) const {
    // Every condition must hold, and an empty list passes, which lets a transition depend on its
    // exit time alone.
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[static_cast<std::size_t>(c.parameter)];
        const bool is_float =
            bound_->parameters[static_cast<std::size_t>(c.parameter)].type == ParameterType::Float;
        const float number = is_float ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::Greater:
            ok = number > c.threshold;
            break;
        case ConditionMode::Less:
            ok = number < c.threshold;
            break;
        case ConditionMode::Equals:
            // Thresholds are stored as floats, so they are rounded to the nearest integer before
            // the exact comparison.
            ok = v.i == static_cast<int>(std::lround(c.threshold));
            break;
        case ConditionMode::NotEqual:
            ok = v.i != static_cast<int>(std::lround(c.threshold));
            break;
        case ConditionMode::True:
        // Testing a trigger only reads it. Clearing happens later, through mark_triggers_used and
        // consume_used_triggers.
        case ConditionMode::Trigger:
            ok = v.b;
            break;
        case ConditionMode::False:
            ok = !v.b;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// A fired transition's triggers stay readable for the rest of the evaluation, so that every
// layer testing the same trigger sees it; they are reset once all layers have stepped.
void Animator::mark_triggers_used(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        if (c.mode != ConditionMode::Trigger) continue;
        values_[static_cast<std::size_t>(c.parameter)].used = true;
        // This flag lets consume_used_triggers skip the scan over all values when no trigger
        // fired.
        triggers_used_ = true;
    }
}

void Animator::consume_used_triggers() {
    if (!triggers_used_) return;
    triggers_used_ = false;
    for (Value& v : values_) {
        if (!v.used) continue;
        v.used = false;
        v.b = false;
    }
}

void Animator::enter_state(Playback& p, int state, double time) {
    p.state = state;
    p.time = time;
    // fresh makes the next advance include an event lying exactly at the entry time, which the
    // usual "after t0" test would miss.
    p.fresh = true;
}

void Animator::step_layer(std::size_t index, float dt) {
    LayerRun& r = layers_[index];
    // While a transition runs, no other transition is tested, so it cannot be interrupted from
    // here.
    if (r.in_transition) {
        step_transition(index, dt);
        return;
    }
    const AnimatorLayer& layer = bound_->layers[index];
    const AnimatorState& s = layer.states[static_cast<std::size_t>(r.current.state)];
    const double t0 = r.current.time;
    // Times are normalised: a dt of 0.1 s at speed 2 in a 0.5 s state moves the time by 0.4.
    const double t1 = t0 + static_cast<double>(dt) * state_speed(s) / state_length(s);

    // The first transition whose conditions hold, any-state transitions first, then the state's
    // own in order; an exit-time transition must also pass its exit time during this step.
    const AnimatorTransition* picked = nullptr;
    // Without an exit time the state is left at the start of the step, so the whole dt goes to the
    // transition.
    double at = t0;
    for (int ti : layer.any_state) {
        const AnimatorTransition& t = layer.transitions[static_cast<std::size_t>(ti)];
        if (t.to == r.current.state && !t.can_transition_to_self) continue;
        if (conditions_hold(t)) {
            picked = &t;
            break;
        }
    }
    if (!picked) {
        for (int ti : s.transitions) {
            const AnimatorTransition& t = layer.transitions[static_cast<std::size_t>(ti)];
            if (!conditions_hold(t)) continue;
            if (t.has_exit_time) {
                const double c = exit_crossing(t.exit_time, t0, t1, s.loop);
                // An exit time not yet reached does not block the transitions after it in the
                // list.
                if (c < 0.0) continue;
                at = c;
            }
            picked = &t;
            break;
        }
    }
    if (!picked) {
        advance(index, r.current, t1, 1.0f);
        return;
    }
    // Play the source up to the moment of leaving; the rest of the step belongs to the transition.
    advance(index, r.current, at, 1.0f);
    // For a step from 0.8 to 1.2 leaving at 0.9, a quarter is used, so a dt of 0.1 s leaves 0.075
    // s. A still or backward state uses none.
    const float used = t1 > t0 ? static_cast<float>((at - t0) / (t1 - t0)) : 0.0f;
    const float remaining = dt * (1.0f - used);
    mark_triggers_used(*picked);
    float duration = picked->duration;
    if (picked->normalized_duration) {
        // A normalised duration becomes seconds at the source's actual pace: 0.25 of a 2 s state
        // at speed 2 lasts 0.25 s. The absolute value keeps it positive in reverse, and a stopped
        // state counts as speed 1.
        const float sp = std::fabs(state_speed(s));
        duration *= state_length(s) / (sp > 0.0f ? sp : 1.0f);
    }
    // An immediate cut never sets in_transition, so step_transition can divide by a duration above
    // zero. The destination still plays the rest of the step.
    if (duration <= 0.0f) {
        enter_state(r.current, picked->to, picked->offset);
        if (remaining > 0.0f) {
            const AnimatorState& d = layer.states[static_cast<std::size_t>(picked->to)];
            advance(index, r.current,
                    r.current.time + static_cast<double>(remaining) * state_speed(d) / state_length(d), 1.0f);
        }
        return;
    }
    // These fields must be set before step_transition runs, since it reads the duration, elapsed
    // time and next state. current remains the source until the blend ends.
    r.in_transition = true;
    r.elapsed = 0.0f;
    r.duration = duration;
    enter_state(r.next, picked->to, picked->offset);
    if (remaining > 0.0f) step_transition(index, remaining);
}

void Animator::step_transition(std::size_t index, float dt) {
    LayerRun& r = layers_[index];
    const AnimatorLayer& layer = bound_->layers[index];
    // The blend is taken at the end of the step, so root motion for the whole step uses that one
    // value.
    const float blend = std::min(1.0f, (r.elapsed + dt) / r.duration);
    const AnimatorState& from = layer.states[static_cast<std::size_t>(r.current.state)];
    const AnimatorState& to = layer.states[static_cast<std::size_t>(r.next.state)];
    // Each state moves at its own speed and length, and the two root weights add up to one.
    advance(index, r.current,
            r.current.time + static_cast<double>(dt) * state_speed(from) / state_length(from), 1.0f - blend);
    advance(index, r.next, r.next.time + static_cast<double>(dt) * state_speed(to) / state_length(to), blend);
    r.elapsed += dt;
    // The small tolerance absorbs rounding in the summed steps. next has already played the full
    // dt, so copying it to current carries its time over with nothing left to play.
    if (r.elapsed >= r.duration - 1e-6f) {
        r.current = r.next;
        r.in_transition = false;
    }
}

void Animator::advance(std::size_t layer, Playback& p, double to_time, float root_weight) {
    const AnimatorLayer& l = bound_->layers[layer];
    const AnimatorState& s = l.states[static_cast<std::size_t>(p.state)];
    const double t0 = p.time;
    const bool heard = layer == 0 || layers_[layer].weight > 0.0f;
    // Events are gathered only when time moves forward, or when a state just entered has not moved
    // at all.
    if (heard && (to_time > t0 || (p.fresh && to_time == t0))) {
        // In a blend tree only the heaviest child's events fire, so similar clips do not each
        // report the same footstep.
        const int clip = dominant_clip(s);
        if (clip >= 0) collect_events(clip, t0, to_time, p.fresh, s.loop);
    }
    if (layer == 0 && root_weight > 0.0f && to_time != t0 && s.kind != MotionKind::None) {
        // Measured from the start of the current loop so that long-running loops keep precision.
        const double base = std::floor(std::min(t0, to_time));
        // A step from 2.9 to 3.1 becomes 0.9 to 1.1. The end may pass 1, which tells
        // root_accumulated that the loop was crossed.
        const float a = static_cast<float>(t0 - base), b = static_cast<float>(to_time - base);
        auto add = [&](int clip, float w) {
            const AnimationClip& c = *bound_->clips[static_cast<std::size_t>(clip)];
            if (c.root.empty() || w <= 0.0f) return;
            const bool looping = s.loop;
            const RootSample from = c.root_accumulated(looping ? a : static_cast<float>(t0), looping);
            const RootSample to = c.root_accumulated(looping ? b : static_cast<float>(to_time), looping);
            // Only the change over the step is added, so contributions from children and from both
            // sides of a transition simply sum. A child at 0.5 in a state at 0.25 adds an eighth
            // of its movement.
            root_local_ += (to.displacement - from.displacement) * (w * root_weight);
            root_heading_ += (to.heading - from.heading) * (w * root_weight);
        };
        if (s.kind == MotionKind::Clip) {
            add(s.clip, 1.0f);
        } else {
            // The weights are computed again because dominant_clip above runs only when events are
            // gathered, so weights_ may belong to another state.
            blend_weights(s);
            for (std::size_t i = 0; i < s.children.size(); ++i) add(s.children[i].clip, weights_[i]);
        }
    }
    p.time = to_time;
    // Cleared only after collect_events has used it, so the inclusive start applies to one advance
    // per entry.
    p.fresh = false;
}

void Animator::collect_events(int clip, double t0, double t1, bool inclusive, bool loop) {
    const std::vector<AnimationEvent>& evs = bound_->clips[static_cast<std::size_t>(clip)]->events;
    if (evs.empty()) return;
    // Excluding the start and including the end makes consecutive steps meet without firing a
    // boundary event twice. The stored pointers refer to events owned by the clip.
    auto due = [&](double v) { return (v > t0 || (inclusive && v == t0)) && v <= t1; };
    if (!loop) {
        for (const AnimationEvent& e : evs) {
            if (due(e.time)) events_.push_back(&e);
        }
        return;
    }
    // Each loop number shifts the event times: from 0.8 to 2.1, an event at 0.9 fires at 0.9 and
    // 1.9, while 2.9 lies beyond the step.
    const double first = std::floor(t0);
    const double last = std::min(std::floor(t1), first + k_max_event_loops);
    for (double n = first; n <= last; n += 1.0) {
        for (const AnimationEvent& e : evs) {
            if (due(n + e.time)) events_.push_back(&e);
        }
    }
}

// [Pose]

void Animator::add_motions(const AnimatorLayer& layer, const Playback& p, float weight) {
    if (weight <= 0.0f) return;
    const AnimatorState& s = layer.states[static_cast<std::size_t>(p.state)];
    if (s.kind == MotionKind::Clip) {
        // The time stays normalised here, and sample_pose turns it into seconds with each clip's
        // own length.
        motions_.push_back(Motion{s.clip, weight, p.time, s.loop});
    } else if (s.kind != MotionKind::None) {
        blend_weights(s);
        for (std::size_t i = 0; i < s.children.size(); ++i) {
            if (weights_[i] > 0.0f)
                motions_.push_back(Motion{s.children[i].clip, weight * weights_[i], p.time, s.loop});
        }
    }
}

void Animator::sample_pose() {
    std::vector<JointPose>& joints = pose_.mutable_joints();
    // The pose is rebuilt from identity on each call, and the layers are then applied in index
    // order, each working on the result of those before it.
    for (JointPose& j : joints) j = JointPose{};
    if (joints.empty()) return;
    const std::size_t n = joints.size();
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorLayer& layer = bound_->layers[li];
        const LayerRun& r = layers_[li];
        const float layer_weight = li == 0 ? 1.0f : r.weight;
        if (layer_weight <= 0.0f) continue;
        motions_.clear();
        if (r.in_transition) {
            const float b = std::clamp(r.elapsed / r.duration, 0.0f, 1.0f);
            add_motions(layer, r.current, 1.0f - b);
            add_motions(layer, r.next, b);
        } else {
            add_motions(layer, r.current, 1.0f);
        }
        // An empty state on its own adds no motions, so the pose from the lower layers shows
        // through.
        if (motions_.empty()) continue;
        // The sums start from a zero quaternion, not identity, because identity would count as an
        // extra sample and pull the average towards it.
        std::fill(acc_rotation_.begin(), acc_rotation_.end(), Quat(0.0f, 0.0f, 0.0f, 0.0f));
        std::fill(acc_position_.begin(), acc_position_.end(), Vec3(0.0f));
        std::fill(acc_weight_.begin(), acc_weight_.end(), 0.0f);
        std::fill(acc_position_weight_.begin(), acc_position_weight_.end(), 0.0f);
        for (const Motion& m : motions_) {
            const AnimationClip& clip = *bound_->clips[static_cast<std::size_t>(m.clip)];
            const std::vector<int>& map = bound_->clip_joints[static_cast<std::size_t>(m.clip)];
            const float t = static_cast<float>(clip_seconds(m.time, m.loop, clip.length));
            for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
                const std::size_t j = static_cast<std::size_t>(map[k]);
                // map turns a track number into a controller joint, which is also how the mask is
                // indexed.
                if (!layer.mask.empty() && !layer.mask[j]) continue;
                const JointTrack& track = clip.tracks[k];
                if (!track.rotations.empty()) {
                    Quat q = AnimationClip::sample_rotation(track.rotations, t);
                    // Additive layers add the change from the clip's first key.
                    if (layer.additive) q = q * glm::conjugate(track.rotations.front().value);
                    // q and -q are the same rotation, but summing opposite signs would cancel them
                    // out. Flipping keeps every sample on the side of the running sum.
                    if (glm::dot(acc_rotation_[j], q) < 0.0f) q = -q;
                    acc_rotation_[j] += q * m.weight;
                    acc_weight_[j] += m.weight;
                }
                if (!track.positions.empty()) {
                    Vec3 v = AnimationClip::sample_position(track.positions, t);
                    if (layer.additive) v -= track.positions.front().value;
                    acc_position_[j] += v * m.weight;
                    // Positions have their own weight because a track may hold keys for only one
                    // of the two.
                    acc_position_weight_[j] += m.weight;
                }
            }
        }
        for (std::size_t j = 0; j < n; ++j) {
            JointPose& out = joints[j];
            if (acc_weight_[j] > 0.0f) {
                const Quat q = glm::normalize(acc_rotation_[j]);
                // A joint that only some motions animate collects less than full weight and is
                // pulled only that far: 0.4 collected on a layer at 0.5 gives 0.2.
                const float w = layer_weight * std::min(1.0f, acc_weight_[j]);
                // Full weight (always so on the base layer) needs no interpolation.
                if (layer.additive) {
                    // The change is scaled by interpolating from identity, then multiplied on the
                    // left of the rotation built so far, the side that matches how the difference
                    // from the first key was taken.
                    out.rotation =
                        glm::normalize((w >= 1.0f ? q : glm::slerp(math::identity(), q, w)) * out.rotation);
                } else {
                    out.rotation = w >= 1.0f ? q : glm::normalize(glm::slerp(out.rotation, q, w));
                }
            }
            if (acc_position_weight_[j] > 0.0f) {
                if (layer.additive) {
                    // An offset needs a position to add to, so it is dropped where no earlier
                    // layer set one. The sum is not divided by its weight, so motions without
                    // position keys count as no offset.
                    if (out.has_position) out.position += acc_position_[j] * layer_weight;
                } else {
                    // Dividing by the collected weight gives a true average, so motions without
                    // position keys do not drag it towards the origin.
                    const Vec3 v = acc_position_[j] / acc_position_weight_[j];
                    const float w = layer_weight * std::min(1.0f, acc_position_weight_[j]);
                    // With no earlier position there is nothing to blend from, so the value is
                    // taken whole whatever the weight.
                    out.position = out.has_position ? math::lerp(out.position, v, w) : v;
                    out.has_position = true;
                }
            }
        }
    }
}
