// Vector types and the angle conventions of the game: degrees in data, x right, y up, z forward.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <string>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;
/// RGBA, each 0..1.
using Color = glm::vec4;

namespace math {

inline constexpr float k_deg_to_rad = 0.017453292519943295f;
inline constexpr float k_rad_to_deg = 57.29577951308232f;

inline const Vec3 k_up{0.0f, 1.0f, 0.0f};
inline const Vec3 k_forward{0.0f, 0.0f, 1.0f};
inline const Vec3 k_right{1.0f, 0.0f, 0.0f};

inline Quat identity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

/// Rotation from Euler angles in degrees, applied z first, then x, then y (roll, pitch, heading):
/// a positive y turns forward towards right, a positive x tilts forward downwards.
Quat euler(Vec3 degrees);
inline Quat euler(float x, float y, float z) {
    return euler(Vec3(x, y, z));
}
/// Euler angles in degrees (each in [0, 360)) that give back `q` through euler().
Vec3 to_euler(const Quat& q);
/// Rotation about `axis` (need not be unit) by `degrees`.
Quat angle_axis(float degrees, Vec3 axis);
/// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
/// A zero forward gives the identity.
Quat look_rotation(Vec3 forward, Vec3 up = k_up);
/// The angle in degrees between two rotations.
float angle_between(const Quat& a, const Quat& b);
/// Turns `from` towards `to` by at most `max_degrees`.
Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees);
/// Spherical interpolation, t clamped to 0..1.
Quat slerp(const Quat& a, const Quat& b, float t);

/// Unsigned angle in degrees between two directions.
float angle(Vec3 a, Vec3 b);
/// Signed angle in degrees from `from` to `to` about `axis` (positive: clockwise seen from the axis
/// tip looking down, matching the heading convention about +y).
float signed_angle(Vec3 from, Vec3 to, Vec3 axis);
Vec3 project_on_plane(Vec3 v, Vec3 normal);
/// Normalised vector, or zero when the input is (nearly) zero.
Vec3 safe_normalize(Vec3 v);
float move_towards(float current, float target, float max_delta);
Vec3 move_towards(Vec3 current, Vec3 target, float max_delta);
float lerp(float a, float b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
float clamp01(float v);
float inverse_lerp(float a, float b, float v);
/// Smoothly approaches a target (critically damped spring), as the hero camera and damped
/// animation parameters need. `velocity` carries state between calls.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt,
                  float max_speed = 1e30f);
/// Wraps an angle in degrees to (-180, 180].
float wrap_angle(float degrees);
/// Difference between two angles in degrees, in (-180, 180].
float delta_angle(float current, float target);
/// Parses "#rrggbb" or "#rrggbbaa" into a colour; false when malformed.
bool parse_color(const std::string& text, Color& out);

} // namespace math
