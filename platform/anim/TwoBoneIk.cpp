// Two-bone reach by the law of cosines, bending in the plane of root, target and pole.
#include "platform/anim/TwoBoneIk.h"

#include <algorithm>
#include <cmath>

namespace {
/// The rotation taking direction `from` onto direction `to` (both non-zero).
Quat from_to(Vec3 from, Vec3 to) {
    from = glm::normalize(from);
    to = glm::normalize(to);
    const float d = glm::dot(from, to);
    if (d > 0.999999f) return math::identity();
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(math::k_right, from);
        if (glm::length(axis) < 1e-4f) axis = glm::cross(math::k_up, from);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::rotation(from, to);
}
} // namespace

TwoBoneIkResult solve_two_bone_ik(Vec3 root, Vec3 mid, Vec3 end, Vec3 target, Vec3 pole) {
    TwoBoneIkResult out;
    const float a = glm::length(mid - root);
    const float b = glm::length(end - mid);
    Vec3 to_target = target - root;
    float c = glm::length(to_target);
    if (a < 1e-6f || b < 1e-6f || c < 1e-6f) return out;
    out.reached = c <= a + b && c >= std::fabs(a - b);
    c = std::clamp(c, std::fabs(a - b) + 1e-5f, a + b - 1e-5f);
    const Vec3 dir = to_target / glm::length(to_target);

    // The bend plane: through root and target, towards the pole (or the current elbow).
    Vec3 bend = math::project_on_plane(pole - root, dir);
    if (glm::length(bend) < 1e-5f) bend = math::project_on_plane(mid - root, dir);
    if (glm::length(bend) < 1e-5f) bend = math::project_on_plane(math::k_up, dir);
    bend = glm::normalize(bend);

    // Angle at the root between the target direction and the upper bone.
    const float cos_root = std::clamp((a * a + c * c - b * b) / (2.0f * a * c), -1.0f, 1.0f);
    const float root_angle = std::acos(cos_root);
    const Vec3 new_mid = root + (dir * std::cos(root_angle) + bend * std::sin(root_angle)) * a;
    const Vec3 new_end = root + dir * c;

    out.upper = from_to(mid - root, new_mid - root);
    const Vec3 lower_now = out.upper * (end - mid);
    out.lower = from_to(lower_now, new_end - new_mid);
    return out;
}
