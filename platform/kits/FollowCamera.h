// A chase camera: stays `distance` metres behind its target and `height` metres above it,
// turning and rising with damping, always looking at the target (the tank wreck view).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class FollowCamera : public Behaviour<FollowCamera> {
  public:
    Ref<GameObject> target;
    float distance = 10.0f; ///< metres behind the target, on the ground plane
    float height = 5.0f;    ///< metres above the target
    /// How quickly height and heading follow the target, per second (0: at once).
    float height_damping = 2.0f;
    float rotation_damping = 3.0f;
    /// The point looked at, metres above the target's position.
    float look_height = 0.0f;
    /// Seconds (game time) after it is given a target that the rig switches its own object off,
    /// handing the view back (a wreck shown for a moment); 0 keeps following.
    float hold_time = 0.0f;

    /// Follows `object` from now on; the first placement is immediate (no sweep from the old
    /// view through the city).
    void set_target(GameObject& object);
    void set_target_object(Ref<GameObject> object);
    /// Target, distance and height in one call.
    void follow(GameObject& object, float distance_m, float height_m);

    static void describe(Describe<FollowCamera>& d) {
        MH_FIELDS(d, target, distance, height, height_damping, rotation_damping, look_height, hold_time);
        d.method("SetTarget", &FollowCamera::set_target_object);
    }

  protected:
    void late_update() override;

  private:
    bool snap_ = true;
    float yaw_ = 0.0f;
    float y_ = 0.0f;
    double since_ = 0.0; // game time the current target was given
};
