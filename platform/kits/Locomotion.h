// The walk-and-turn driver of a character's animation controller: each frame it is told how fast
// to walk (0 standing .. 1 full walk) and which way to turn (degrees, positive towards the right),
// and writes the controller's floats "Speed", "AngularSpeed" and "Direction" with damping, so that
// the walk blends and the root motion of the controller's turning walks steer the character.
//
// It reads where the controller is in its "Locomotion" sub-state machine: while a turn plays
// ("Locomotion.TurnOnSpot", "Locomotion.PlantNTurnLeft", "Locomotion.PlantNTurnRight") the turn
// angle is held, so the turn plays out on the angle it started with instead of being pulled back
// by the next frame's request, and the turning rate eases off; once the turn has played, the angle
// asked for then holds at once (the body has turned; the old angle must not start the turn again).
// In "Locomotion.Idle" and "Locomotion.WalkRun" every value follows the request. A controller driven by it
// has those states and the three floats.
#pragma once

#include "platform/core/Ref.h"

#include <array>
#include <string_view>

class Animator;

class Locomotion {
  public:
    /// The states the controller must have, in the order idle, turn on the spot, plant and turn
    /// left, plant and turn right, walk.
    static constexpr std::array<std::string_view, 5> k_states = {
        "Locomotion.Idle", "Locomotion.TurnOnSpot", "Locomotion.PlantNTurnLeft", "Locomotion.PlantNTurnRight",
        "Locomotion.WalkRun"};
    /// The float parameters it writes.
    static constexpr std::array<std::string_view, 3> k_parameters = {"Speed", "AngularSpeed", "Direction"};

    explicit Locomotion(Animator& animator);

    /// Seconds in which "Speed" settles on a new request.
    float speed_damp_time = 0.1f;
    /// Seconds in which "Direction" settles on a new angle.
    float direction_damp_time = 0.2f;
    /// Seconds in which "AngularSpeed" settles.
    float angular_speed_damp_time = 0.25f;
    /// Seconds a requested turn should take: "AngularSpeed" (degrees per second) is the angle over it.
    float direction_response_time = 0.5f;

    /// One frame: walk at `speed` (0..1, clamped) while turning `direction` degrees. Uses the
    /// frame's scaled duration; nothing changes while the game stands still.
    void update(float speed, float direction);

    /// Whether the base layer plays one of the turn states.
    bool turning() const;
    /// Whether the base layer plays a state of the "Locomotion" machine at all.
    bool in_locomotion() const;
    /// Forgets the turn it was following (the character starts over, its Animator reset).
    void reset() { was_turning_ = false; }

  private:
    Ref<Animator> animator_;
    bool was_turning_ = false;
};
