/*
 * Converts between Euler angles, axes, directions and quaternions, and supplies interpolation and
 * easing helpers. Angles enter and leave in degrees; radians appear just around the trigonometric
 * calls. Degenerate input, such as a zero axis, takes an early return instead of a division, and
 * cosines are limited before acos so that rounding cannot produce NaN. Nothing is stored here: the
 * velocity smooth_damp needs between calls belongs to its caller.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace math {

// Quaternion products act right to left, so qz turns first and qy last; to_euler relies on exactly
// this order.
Quat euler(Vec3 degrees) {
    const Vec3 r = degrees * k_deg_to_rad;
    const Quat qx = glm::angleAxis(r.x, k_right);
    const Quat qy = glm::angleAxis(r.y, k_up);
    const Quat qz = glm::angleAxis(r.z, k_forward);
    return qy * qx * qz;
}

namespace {
// fmod keeps the sign, so -90 becomes 270 by one addition. A tiny negative such as -1e-9 rounds to
// 360 when 360 is added, which the second test brings back to 0.
float wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
} // namespace

Vec3 to_euler(const Quat& q_in) {
    // R = Ry * Rx * Rz. Its third column is the forward axis: (sy*cx, -sx, cy*cx);
    // the second row holds (cx*sz, cx*cz, -sx).
    const Mat3 m = glm::mat3_cast(glm::normalize(q_in));
    // glm matrices are column-major: m[col][row].
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: heading and roll share an axis; put it all in the heading.
        z = 0.0f;
        // At pitch 90 only heading minus roll can be told apart: heading 50 with roll 20 comes
        // back as heading 30 and roll 0, the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return Vec3(wrap360(x * k_rad_to_deg), wrap360(y * k_rad_to_deg), wrap360(z * k_rad_to_deg));
}

Quat angle_axis(float degrees, Vec3 axis) {
    const float len = glm::length(axis);
    if (len < 1e-8f) return identity();
    return glm::angleAxis(degrees * k_deg_to_rad, axis / len);
}

Quat look_rotation(Vec3 forward, Vec3 up) {
    const float len = glm::length(forward);
    if (len < 1e-8f) return identity();
    const Vec3 z = forward / len;
    // Up cross forward points right; its length falls to 0 when the two line up, and also when up
    // is zero.
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular right axis.
        x = glm::cross(std::abs(z.y) < 0.9f ? k_up : k_forward, z);
    }
    x = glm::normalize(x);
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(Mat3(x, y, z)));
}

float angle_between(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the abs. The dot is the cosine of half the angle,
    // hence the factor 2 below.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * k_rad_to_deg;
}

Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees) {
    const float a = angle_between(from, to);
    if (a <= 1e-6f) return to;
    // Two rotations 90 degrees apart with a limit of 30 give t = 1/3.
    return slerp(from, to, std::min(1.0f, max_degrees / a));
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

float angle(Vec3 a, Vec3 b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * k_rad_to_deg;
}

float signed_angle(Vec3 from, Vec3 to, Vec3 axis) {
    const float unsigned_angle = angle(from, to);
    // Forward to right about up has a cross product along +y and so gives +90; a zero s counts as
    // positive.
    const float s = glm::dot(axis, glm::cross(from, to));
    return s < 0.0f ? -unsigned_angle : unsigned_angle;
}

Vec3 project_on_plane(Vec3 v, Vec3 normal) {
    const float n2 = glm::dot(normal, normal);
    if (n2 < 1e-15f) return v;
    // Dividing by the squared length lets normal have any length.
    return v - normal * (glm::dot(v, normal) / n2);
}

Vec3 safe_normalize(Vec3 v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3(0.0f);
}

float move_towards(float current, float target, float max_delta) {
    if (std::abs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}

Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= max_delta || len < 1e-9f) return target;
    return current + d / len * max_delta;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float inverse_lerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}

float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt,
                  float max_speed) {
    smooth_time = std::max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * dt;
    // A rational approximation of exp(-x), the decay of the spring over this step.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // Limits the distance the spring feels: speed 10 with smooth_time 0.5 pulls as if the target
    // were at most 5 away.
    const float max_change = max_speed * smooth_time;
    change = std::clamp(change, -max_change, max_change);
    const float adjusted_target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = adjusted_target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (out > target)) {
        // The two tests agree once out has reached or crossed the target: from 0 towards 10, an
        // out of 10.2 is pulled back to 10.
        out = target;
        velocity = dt > 0.0f ? (out - target) / dt : 0.0f;
    }
    return out;
}

float wrap_angle(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod leaves less than a full turn, so one correction is enough: 270 becomes -90, and -180
    // becomes 180.
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float delta_angle(float current, float target) {
    // From 350 to 10 the raw difference is -340, which wraps to 20.
    return wrap_angle(target - current);
}

bool parse_color(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha stays 1 when the text has only six digits.
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int v = 0;
        for (std::size_t d = i; d < i + 2; ++d) {
            const char ch = text[d];
            int digit;
            if (ch >= '0' && ch <= '9') {
                digit = ch - '0';
            } else if (ch >= 'a' && ch <= 'f') {
                digit = ch - 'a' + 10;
            } else if (ch >= 'A' && ch <= 'F') {
                digit = ch - 'A' + 10;
            } else {
                return false;
            }
            v = v * 16 + digit;
        }
        c[k] = static_cast<float>(v) / 255.0f;
    }
    // Written only after every digit has parsed, so a failed call leaves out untouched. "#ff8000"
    // gives 255/255, 128/255 and 0.
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

} // namespace math
