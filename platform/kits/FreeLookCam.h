// The hero camera rig: follows a target smoothly and orbits around it with the look axes
// ("Mouse X", "Mouse Y": mouse, touch drag or right stick, fed by the input system).
//
// Rig layout: this object follows the target's position and turns about y (heading); an
// optional pivot child tilts about x; the Camera sits on a child of the pivot, behind and above.
// Without a pivot this object takes both the heading and the tilt.
//
// The camera is never inside anything: every frame a sphere is cast from the pivot (the target's
// head) towards the camera's resting place, and the camera comes forward to where the sphere meets
// the world, then eases back out when the way clears. Only fixed colliders pull it in (buildings,
// cranes, the street): the target's own layer, trigger volumes and whatever rides on a rigid body
// (cars, people, a held car, props knocked about) do not, unless the camera would end up inside
// one. It never comes nearer the target than its shoulders: where a wall stands right behind the
// target, the camera rises over the target's head instead, and the target's model fades out as
// the camera comes close, so the view stays clear.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

#include <string>
#include <vector>

class FreeLookCam : public Behaviour<FreeLookCam> {
  public:
    Ref<GameObject> target;
    /// Child that tilts; null: this object tilts too.
    Ref<GameObject> pivot;
    /// Look for the object tagged "Player" while no target is set.
    bool auto_target_player = true;
    /// How quickly the rig catches up with the target, per second (0: at once).
    float move_speed = 6.0f;
    /// Turn rate at full axis, degrees per second.
    float turn_speed = 180.0f;
    /// How quickly heading and tilt follow the input, per second (0: at once).
    float turn_smoothing = 0.0f;
    /// Tilt limits, degrees: down (positive) and up.
    float tilt_max = 60.0f;
    float tilt_min = -35.0f;
    bool invert_y = false;
    std::string axis_x = "Mouse X";
    std::string axis_y = "Mouse Y";
    /// The object that carries the camera; null: the first child of the pivot (or of this).
    Ref<GameObject> camera;
    /// Radius of the sphere kept clear around the camera, metres (the near plane fits in it).
    float collision_radius = 0.4f;
    /// Layers that stop the camera (all by default; the target's own layer never does).
    std::uint32_t collision_layers = 0xffffffffu;
    /// The camera comes no closer to the pivot than this unless it would be inside a wall there,
    /// metres.
    float min_camera_distance = 1.0f;
    /// How quickly the camera goes back out once nothing is in the way, per second.
    float camera_return_speed = 4.0f;
    /// How quickly it comes in in front of something it is not inside yet, per second (0: at
    /// once). Inside a collider it is always moved out at once.
    float camera_in_speed = 18.0f;
    /// Metres kept between the camera and the target's capsule surface (its shoulders).
    float shoulder_clearance = 0.6f;
    /// The target's model fades out while the camera is nearer its capsule than fade_start
    /// metres, and is gone at fade_end.
    float fade_start = 2.5f;
    float fade_end = 0.8f;

    /// Follows this transform from now on (the change of form calls this).
    void set_target(Transform& t);
    void set_target_object(Ref<GameObject> object);
    void clear_target() { target.reset(); }
    Transform* target_transform() const;
    /// How much of the target's model shows now, 0..1 (1 unless the camera is close).
    float target_opacity() const { return opacity_; }
    /// The camera's distance from the pivot now, and at rest (nothing in the way), metres.
    float camera_distance() const { return shown_distance_; }
    float rest_distance() const { return glm::length(rest_offset_); }
    float heading() const { return yaw_; }
    float tilt() const { return pitch_; }
    /// Turns the rig to a heading and tilt (degrees) at once, e.g. behind the hero at the start.
    void set_angles(float heading_degrees, float tilt_degrees);

    static void describe(Describe<FreeLookCam>& d) {
        MH_FIELDS(d, target, pivot, auto_target_player, move_speed, turn_speed, turn_smoothing, tilt_max,
                  tilt_min, invert_y, axis_x, axis_y, camera, collision_radius, collision_layers,
                  min_camera_distance, camera_return_speed, camera_in_speed, shoulder_clearance, fade_start,
                  fade_end);
        d.method("SetTarget", &FreeLookCam::set_target_object);
    }

  protected:
    void start() override;
    void late_update() override;

  private:
    void apply_rotation();
    Transform* camera_transform() const;
    /// Brings the camera in front of whatever lies between the pivot and its resting place.
    void keep_camera_clear(float dt);
    /// Distance from the origin along `out` that the camera may take before the world stops it.
    float clear_distance(Vec3 origin, Vec3 out, float length, std::uint32_t mask) const;
    /// Whether a sphere at `p` overlaps a solid collider on `mask`.
    bool inside_something(Vec3 p, std::uint32_t mask) const;
    /// Keeps the camera out of the target's capsule (over its head when it must) and fades the
    /// target's model by how near the camera is.
    void keep_out_of_target(Transform& cam);
    void set_target_opacity(float opacity);
    std::uint32_t world_mask() const;
    float opacity_ = 1.0f;
    Ref<GameObject> faded_; // the object whose model was faded
    struct FadedPart {
        Ref<MeshRenderer> part;
        float alpha = 1.0f;
    };
    std::vector<FadedPart> faded_parts_;
    mutable std::vector<Collider*> overlaps_;
    Vec3 rest_offset_{0.0f}; // the camera's local position as placed
    float shown_distance_ = 0.0f;
    bool rest_known_ = false;
    float yaw_ = 0.0f, pitch_ = 10.0f;
    float shown_yaw_ = 0.0f, shown_pitch_ = 10.0f;
};
